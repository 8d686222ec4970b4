// The opening ride in a hidden 1280x720 window: the time of a whole frame (the game's step and the
// drawing, finished on the GPU) at each quality level, sampled across the ride from the first shot
// to the cut to black. `--shots DIR` writes a 640x360 picture of each of the seven shots into DIR
// instead (at `--quality N`, 5 by default; `--sheet FILE` also puts them all on one picture).
// Run under a display (xvfb-run).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/Modules.h"
#include "backends/desktop/Desktop.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Ui.h"
#include "game/story/IntroManager.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRideScene = 1;

struct World {
    Engine engine{EngineConfig{DUSK_SOURCE_ROOT}};
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<RenderSystem> render;
};
World* g_world = nullptr;

Pomby::IntroManager* Intro() {
    Scene* s = g_world->engine.activeScene();
    if (!s || s->buildIndex() != kRideScene) return nullptr;
    GameObject* hub = s->FindWithTag("Internal");
    return hub ? hub->GetComponent<Pomby::IntroManager>() : nullptr;
}

void StartRide() {
    g_world->engine.LoadSceneNow(kRideScene);
}

// Advances the ride without drawing; false once it has handed over to chapter 1.
bool Step() {
    g_world->engine.Frame(kFrame);
    return Intro() != nullptr;
}

void DrawFrame() {
    g_world->render->Draw(*g_world->engine.activeScene());
    glFinish();
}

// The seven shots in the order the manager's cameras are listed, with the names the pictures get
// (numbered in the order the ride shows them).
const std::array<const char*, 7> kShotFiles = {"1-across-road",  "2-tyre", "3-look-at", "4-above",
                                               "5-above-rising", "7-roof", "6-from-top"};

std::array<Camera*, 7> Cameras(Pomby::IntroManager& m) {
    return {m.cameraMovingAcrossRoad.get(), m.carCameraPadanga.get(),
            m.cameraLookAt.get(),           m.cameraAbove.get(),
            m.cameraAboveMoving.get(),      m.carCameraRoof.get(),
            m.carCameraFromTop.get()};
}

int ShotOf(Pomby::IntroManager& m) {
    const auto cams = Cameras(m);
    for (size_t i = 0; i < cams.size(); ++i)
        if (cams[i] && cams[i]->enabled) return static_cast<int>(i);
    return -1;
}

// First pass: the frames at which each shot begins and ends, and when the final cut begins.
struct Timeline {
    std::array<long, 7> from{}, to{};
    long cut = -1;  // the final fade to black begins
    long frames = 0;
};

Timeline Survey() {
    Timeline t;
    t.from.fill(-1);
    t.to.fill(-1);
    StartRide();
    long frame = 0;
    for (; frame < 60L * 120; ++frame) {
        Pomby::IntroManager* m = Intro();
        if (!m) break;
        const int shot = ShotOf(*m);
        if (shot >= 0) {
            if (t.from[static_cast<size_t>(shot)] < 0) t.from[static_cast<size_t>(shot)] = frame;
            t.to[static_cast<size_t>(shot)] = frame;
        }
        if (t.cut < 0 && m->fadeOut) t.cut = frame;
        if (!Step()) break;
    }
    t.frames = frame;
    return t;
}

// Where in each shot its picture is taken: late in the first one, when the fade has cleared; the
// roof shot just before the cut, with the figure in the headlights.
std::array<long, 7> ShotFrames(const Timeline& t) {
    std::array<long, 7> at{};
    for (size_t i = 0; i < 7; ++i) {
        const long from = t.from[i], to = t.to[i];
        at[i] = from < 0 ? -1 : from + (to - from) * 55 / 100;
    }
    at[0] = t.to[0] - 10;
    if (t.cut >= 0) at[5] = t.cut - 3;
    return at;
}

// Half the size, each pixel the mean of four.
TextureImage Half(const TextureImage& full) {
    TextureImage half;
    half.width = full.width / 2;
    half.height = full.height / 2;
    half.rgba.resize(static_cast<size_t>(half.width) * static_cast<size_t>(half.height) * 4);
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) sum += full.Pixel(2 * x + dx, 2 * y + dy)[c];
                half.Pixel(x, y)[c] = static_cast<uint8_t>(sum / 4);
            }
    return half;
}

// The pictures two a row, to look over at a glance.
TextureImage Sheet(const std::vector<TextureImage>& shots) {
    TextureImage sheet;
    const int w = shots[0].width, h = shots[0].height;
    sheet.width = w * 2;
    sheet.height = h * static_cast<int>((shots.size() + 1) / 2);
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height) * 4, 0);
    for (size_t p = 3; p < sheet.rgba.size(); p += 4) sheet.rgba[p] = 255;
    for (size_t i = 0; i < shots.size(); ++i) {
        const int ox = static_cast<int>(i % 2) * w, oy = static_cast<int>(i / 2) * h;
        for (int y = 0; y < h; ++y)
            std::memcpy(sheet.Pixel(ox, oy + y), shots[i].Pixel(0, y), static_cast<size_t>(w) * 4);
    }
    return sheet;
}

int WriteShots(const fs::path& dir, const fs::path& sheetFile) {
    fs::create_directories(dir);
    const Timeline t = Survey();
    const std::array<long, 7> at = ShotFrames(t);
    StartRide();
    std::vector<TextureImage> pictures(7);
    int written = 0;
    for (long frame = 0; frame <= t.frames; ++frame) {
        for (size_t i = 0; i < 7; ++i) {
            if (at[i] != frame) continue;
            DrawFrame();
            pictures[i] = Half(g_world->render->ReadPixels());
            std::string error;
            const fs::path file = dir / (std::string(kShotFiles[i]) + ".png");
            if (!WritePng(file, pictures[i], &error)) {
                std::cerr << error << "\n";
                return 1;
            }
            std::cout << file.string() << " (" << frame * kFrame << " s)\n";
            ++written;
        }
        if (!Step()) break;
    }
    if (written != 7) return 1;
    std::string error;
    std::swap(pictures[5], pictures[6]);  // in the order they are shown
    if (!sheetFile.empty() && !WritePng(sheetFile, Sheet(pictures), &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    return 0;
}

// One drawn frame every `stride` frames of the ride, so a run samples every shot; the skipped frames
// run the game without drawing and are not timed.
void BM_RideFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    QualitySettings::SetQualityLevel(level);
    constexpr int stride = 7;
    StartRide();
    long drawn = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < stride - 1; ++i)
            if (!Step()) StartRide();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        if (!Step()) StartRide();
        DrawFrame();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++drawn;
    }
    state.SetLabel(QualitySettings::current().name);
    state.counters["drawn_objects"] = g_world->render->stats().objectsDrawn;
    state.counters["lights"] = g_world->render->stats().lights;
    state.counters["fps"] = drawn ? static_cast<double>(drawn) / total : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string shots, sheet;
    int shotLevel = 5;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--shots") && i + 1 < argc)
            shots = argv[++i];
        else if (!std::strcmp(argv[i], "--sheet") && i + 1 < argc)
            sheet = argv[++i];
        else if (!std::strcmp(argv[i], "--quality") && i + 1 < argc)
            shotLevel = std::atoi(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());

    World world;
    g_world = &world;
    InstallModules(world.engine, ModuleOptions{true, {}});
    DesktopOptions o;
    o.width = kWidth, o.height = kHeight, o.hidden = true, o.vsync = false;
    std::string error;
    world.window = DesktopWindow::Open(o, &error);
    if (!world.window) {
        std::cerr << "bench_ride: " << error << "\n";
        return 2;
    }
    world.render = std::make_unique<RenderSystem>(fs::path(DUSK_SOURCE_ROOT) / "data" / "shaders");
    world.render->SetWindowSize(world.window->drawableWidth(), world.window->drawableHeight());
    Screen::SetWindowSize(world.window->drawableWidth(), world.window->drawableHeight());
    UiSystem* ui = world.engine.GetSystem<UiSystem>();
    world.render->SetUiSource([ui]() -> const UiDrawData* { return ui ? &ui->drawData() : nullptr; });
    std::cout << "ride at " << world.window->drawableWidth() << "x" << world.window->drawableHeight() << ", "
              << reinterpret_cast<const char*>(glGetString(GL_RENDERER)) << "\n";

    int code = 0;
    if (!shots.empty()) {
        QualitySettings::SetQualityLevel(shotLevel);
        code = WriteShots(shots, sheet);
    } else {
        for (int level = 0; level < QualitySettings::kLevelCount; ++level)
            benchmark::RegisterBenchmark("BM_RideFrame", BM_RideFrame)
                ->Arg(level)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    world.render->Shutdown();
    return code;
}
