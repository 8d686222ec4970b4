/*
 * Holds the graphics state of the whole process and answers both settings classes from it. The
 * quality level is an index into a fixed table, while the screen side keeps a window size and a
 * render size that move together until a resolution is requested. Table and state are
 * function-local statics, built on first use and kept until the program exits.
 */
#include <algorithm>

#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

// Lower levels trade resolution, lights and highlights for speed; the upper levels add the post
// effects. At Fastest the picture is the baked light and the flashlight.
const std::vector<QualityLevel>& Levels() {
    // The position in the list is the level number, and the list needs kLevelCount entries: Level
    // clamps to that range and indexes without another check.
    static const std::vector<QualityLevel> levels = {
        {"Fastest", 0.5f, false, 1, false, 0.25f, false, true}, {"Fast", 0.6f, false, 2, false, 0.5f, false, true},
        {"Simple", 0.75f, false, 3, false, 0.75f, true, true}, {"Good", 0.9f, true, 4, false, 1.0f, true, false},
        {"Beautiful", 1.0f, true, 6, true, 1.0f, true, false},  {"Fantastic", 1.0f, true, 8, true, 1.0f, true, false},
    };
    return levels;
}

// Platform state: like the device's own settings, it outlives scenes and engine instances.
struct GraphicsState {
    int quality = 3;
    int windowW = 1280, windowH = 720;
    int renderW = 1280, renderH = 720;
    bool resolutionSet = false;
    bool fullscreen = false;
};

GraphicsState& State() {
    static GraphicsState s;
    return s;
}

}  // namespace

int QualitySettings::GetQualityLevel() {
    return State().quality;
}

void QualitySettings::SetQualityLevel(int level, bool /*applyExpensiveChanges*/) {
    State().quality = std::clamp(level, 0, kLevelCount - 1);
}

const std::vector<std::string>& QualitySettings::names() {
    // Built once, in table order, so a name's index is its level.
    static const std::vector<std::string> n = [] {
        std::vector<std::string> out;
        for (const auto& l : Levels()) out.push_back(l.name);
        return out;
    }();
    return n;
}

const QualityLevel& QualitySettings::current() {
    return Level(State().quality);
}

const QualityLevel& QualitySettings::Level(int level) {
    return Levels()[static_cast<size_t>(std::clamp(level, 0, kLevelCount - 1))];
}

int Screen::width() {
    return State().renderW;
}
int Screen::height() {
    return State().renderH;
}
Resolution Screen::currentResolution() {
    return {State().windowW, State().windowH, 60};
}
bool Screen::fullScreen() {
    return State().fullscreen;
}

void Screen::SetResolution(int w, int h, bool fullscreen) {
    // A size that isn't positive rejects the whole request, the fullscreen flag included.
    if (w <= 0 || h <= 0) return;
    GraphicsState& s = State();
    s.renderW = w;
    s.renderH = h;
    s.resolutionSet = true;
    s.fullscreen = fullscreen;
}

void Screen::SetWindowSize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    GraphicsState& s = State();
    s.windowW = w;
    s.windowH = h;
    // Once SetResolution has succeeded, a window resize no longer touches the render size.
    if (!s.resolutionSet) {
        s.renderW = w;
        s.renderH = h;
    }
}

void Screen::Reset() {
    // Replaces the whole state, so the quality level returns to 3 and fullscreen to false as well.
    State() = GraphicsState{};
}

}  // namespace engine
