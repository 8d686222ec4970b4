// The first run in a real window, driven by real input as a player would: the game opens on the menu
// with no preferences, goes to chapter 1 and shows the graphics test's overlay, comes back to the menu
// and asks for the year of birth; the year is typed and confirmed with Enter, the consent question is
// answered with a click, and the game is quitted from its quit dialog. The mouse and the keyboard go
// through xdotool to the X server, and the pictures are read back from it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RunGame.h"
#include "WindowInput.h"  // last: Xlib's macros

namespace {

using gametest::GameRun;
using gametest::Scratch;
using namespace std::chrono_literals;
using namespace windowinput;

// How many pixels of a rectangle of the window (origin top left) pass a colour test; -1 while the
// window does not show the whole rectangle.
int CountPixels(Display* d, Window w, int x, int y, int width, int height,
                const std::function<bool(int, int, int)>& test) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || x + width > a.width ||
        y + height > a.height)
        return -1;
    XImage* image = XGetImage(d, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                              ZPixmap);
    if (!image) return -1;
    int n = 0;
    for (int j = 0; j < height; j += 2)
        for (int i = 0; i < width; i += 2) {
            const unsigned long p = XGetPixel(image, i, j);
            const int r = static_cast<int>((p >> 16) & 0xff), g = static_cast<int>((p >> 8) & 0xff),
                      b = static_cast<int>(p & 0xff);
            if (test(r, g, b)) ++n;
        }
    XDestroyImage(image);
    return n;
}

bool Contains(const std::filesystem::path& file, const std::string& text) {
    return gametest::ReadAll(file).find(text) != std::string::npos;
}

TEST(FirstRunWindow, ShowsTheGraphicsTestAndReturnsToTheMenuForTheBirthYear) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the suite runs under xvfb-run)";
    if (!HaveXdotool()) GTEST_SKIP() << "needs xdotool (tools/install-deps.sh installs it)";
    Scratch scratch("first-run-window");
    const std::filesystem::path prefs = scratch / "prefs.txt";

    bool sawOverlay = false, calibrated = false, sawMenu = false, typed = false, askedConsent = false,
         answered = false;
    const GameRun run = gametest::RunGameWith(
        {"--prefs", prefs.string()},
        {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"ALSOFT_DRIVERS", ""}},
        scratch.path(), [&](pid_t pid) {
            const GameWindow game = OpenGameWindow(pid);
            if (!game) return;
            Display* d = game.display.get();
            const Window w = game.window;
            const std::string& id = game.id;
            // The graphics test's bar, under the LOADING line, fills in orange on black.
            sawOverlay = WaitFor(60s, [&] {
                return CountPixels(d, w, 330, 425, 620, 30, [](int r, int g, int b) {
                           return r > 180 && g > 120 && g < 200 && b < 120;
                       }) > 0 &&
                       CountPixels(d, w, 0, 0, 1280, 250, [](int r, int g, int b) { return r + g + b > 60; }) == 0;
            });
            // Saved when the measuring ends, just before the menu is loaded again.
            calibrated = WaitFor(180s, [&] { return Contains(prefs, "\"skevan_QualityTested\" 1"); });
            // The menu's title, warm on the night picture at the top left.
            sawMenu = WaitFor(60s, [&] {
                return CountPixels(d, w, 60, 40, 600, 110, [](int r, int g, int b) {
                           return r > 180 && g > 130 && r - b > 50;
                       }) > 200;
            });
            // A press held over a few frames, however slowly the game draws under load.
            auto click = [&](int x, int y) {
                Xdotool({"windowraise", id});
                const bool ok = Xdotool({"mousemove", "--window", id, std::to_string(x), std::to_string(y)}) &&
                                Xdotool({"mousedown", "1"});
                std::this_thread::sleep_for(300ms);
                return Xdotool({"mouseup", "1"}) && ok;
            };
            auto key = [&](const char* name) {
                const bool ok = Xdotool({"keydown", name});
                std::this_thread::sleep_for(300ms);
                return Xdotool({"keyup", name}) && ok;
            };
            // The title is covered by the consent question's panel and shows again when it closes.
            auto titleShown = [&] {
                return CountPixels(d, w, 60, 40, 600, 110, [](int r, int g, int b) {
                           return r > 180 && g > 130 && r - b > 50;
                       }) > 200;
            };
            // The quit dialog's yes button, light where the night picture is dark.
            auto quitShown = [&] {
                return CountPixels(d, w, 712, 412, 56, 56, [](int r, int g, int b) { return r + g + b > 450; }) > 20;
            };
            if (calibrated && sawMenu) {
                // Into the year field, the year, Enter: the consent question covers the title.
                typed = click(640, 350);
                std::this_thread::sleep_for(500ms);
                typed = typed && Xdotool({"type", "--delay", "120", "1990"}) && key("Return");
                askedConsent = WaitFor(30s, [&] { return !titleShown(); });
                // Yes to it: the question closes.
                if (askedConsent) answered = click(640, 520) && WaitFor(30s, titleShown);
                // Esc asks whether to quit; the dialog's yes quits.
                key("Escape");
                if (WaitFor(30s, quitShown)) click(740, 440);
            }
            if (!WaitFor(30s, [&] { return kill(pid, 0) != 0 || waitpid(pid, nullptr, WNOHANG) == pid; })) {
                kill(pid, SIGTERM);
            }
        });
    EXPECT_TRUE(sawOverlay) << "no graphics-test overlay in chapter 1";
    EXPECT_TRUE(calibrated) << gametest::ReadAll(prefs);
    EXPECT_TRUE(sawMenu) << "no menu after the graphics test";
    EXPECT_TRUE(typed);
    EXPECT_TRUE(askedConsent) << "no consent question after the year was confirmed";
    EXPECT_TRUE(answered) << "the consent question did not close on yes";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string saved = gametest::ReadAll(prefs);
    EXPECT_NE(saved.find("\"skevan_max_ad_content_rating\" \"MA\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"skevan_npa\" 0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"skevan_language\" \"en\""), std::string::npos) << saved;
}

}  // namespace
