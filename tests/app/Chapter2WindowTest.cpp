// Chapter 2 in a real window, walked by real input as a player would: the forward key held from the
// start down the tunnel into the flooded passage, then the crouch key, which puts the view under the
// water, and again, which brings it back. The keys go through xdotool to the X server; the game's
// script (tests/scripts/chapter2_window.txt) only waits for what the player does and checks it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "RunGame.h"
#include "WindowInput.h"  // last: Xlib's macros

namespace {

using gametest::GameRun;
using gametest::Scratch;
using namespace std::chrono_literals;
using namespace windowinput;

// How many lines the script has printed so far.
int Printed(const std::filesystem::path& out) {
    const std::string text = gametest::ReadAll(out);
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(Chapter2Window, RealKeysWalkIntoTheWaterAndCrouchUnderIt) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the suite runs under xvfb-run)";
    if (!HaveXdotool()) GTEST_SKIP() << "needs xdotool (tools/install-deps.sh installs it)";
    Scratch scratch("chapter2-window");
    const std::filesystem::path out = scratch / "run.out";
    // The graphics test is done and the quality is Fastest, so the chapter plays at once.
    std::filesystem::copy_file(DUSK_SOURCE_DIR "/tests/app/stores/calibrated_fastest.prefs", scratch / "prefs.txt");
    bool loaded = false, waded = false, crouched = false, stood = false;
    const GameRun run = gametest::RunGameWith(
        {"--scene", "scenes/test/render_smoke.yaml", "--script", DUSK_SOURCE_DIR "/tests/scripts/chapter2_window.txt",
         "--prefs", (scratch / "prefs.txt").string()},
        {{"ALSOFT_DRIVERS", ""}}, scratch.path(), [&](pid_t pid) {
            const GameWindow game = OpenGameWindow(pid);
            if (!game) return;
            const std::string& id = game.id;
            // The script says the chapter is there, then that the player is in the water, crouched,
            // and up again: one line each.
            loaded = WaitFor(120s, [&] { return Printed(out) >= 1; });
            Xdotool({"windowraise", id});
            Xdotool({"windowfocus", "--sync", id});
            if (loaded) {
                Xdotool({"keydown", "w"});
                waded = WaitFor(240s, [&] { return Printed(out) >= 2; });
                // A few more steps, into water deep enough to crouch under.
                std::this_thread::sleep_for(6s);
                Xdotool({"keyup", "w"});
            }
            auto press = [&](const char* key) {
                Xdotool({"keydown", key});
                std::this_thread::sleep_for(300ms);
                Xdotool({"keyup", key});
            };
            if (waded) {
                press("c");
                crouched = WaitFor(60s, [&] { return Printed(out) >= 4; });
                std::this_thread::sleep_for(1s);
            }
            if (crouched) {
                press("c");
                stood = WaitFor(60s, [&] { return Printed(out) >= 5; });
            }
            if (!WaitFor(30s, [&] { return kill(pid, 0) != 0 || waitpid(pid, nullptr, WNOHANG) == pid; }))
                kill(pid, SIGTERM);
        });
    EXPECT_TRUE(loaded) << run.out << run.err;
    EXPECT_TRUE(waded) << run.out << run.err;
    EXPECT_TRUE(crouched) << run.out << run.err;
    EXPECT_TRUE(stood) << run.out << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    std::cout << run.out;  // where the player waded and crouched, for the log
}

}  // namespace
