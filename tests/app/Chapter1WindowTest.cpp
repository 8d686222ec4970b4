// The first minutes of chapter 1 in a real window, played with real input: the intro in the crashed
// car (the keys do nothing while it runs), then the walk up the path, through the yard's gate and in
// at the front door, which shuts behind; on through the living room, where grandma's chair starts to
// rock, to the study's door, which wants the bronze key. The keys and the mouse go through xdotool to
// the X server;
// the game runs a script that only waits and reports where the player is, so the test can steer with
// the movement keys the way a player corrects a course.

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <sstream>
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

struct Vec2 {
    float x = 0, z = 0;
};

// The last "position Player" the game's script printed, and how many it has printed.
struct Report {
    Vec2 at;
    int count = 0;
    bool doorClosed = false;
    bool mainCamera = false;
    bool chairRocked = false;
    bool bronzeKeyAsked = false;
    Vec2 facing{0, 1};  // the camera's heading on the ground
    std::string subtitle;
};

Report ReadReport(const std::filesystem::path& out) {
    Report r;
    std::istringstream lines(gametest::ReadAll(out));
    std::string line;
    while (std::getline(lines, line)) {
        float x = 0, y = 0, z = 0;
        std::size_t at = line.find("position Player = (");
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at, "position Player = (%f, %f, %f)", &x, &y, &z) == 3) {
            r.at = {x, z};
            ++r.count;
        }
        if (line.find("field durysLauko Door.closed = true") != std::string::npos) r.doorClosed = true;
        if (line.find("enabled /Player/Camera Camera = true") != std::string::npos) r.mainCamera = true;
        if (line.find("Scarejump9Trigger2.triggerActivated = true") != std::string::npos) r.chairRocked = true;
        if (line.find("text TextInfo = Requires bronze key") != std::string::npos) r.bronzeKeyAsked = true;
        at = line.find("forward /Player/Camera = (");
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at, "forward /Player/Camera = (%f, %f, %f)", &x, &y, &z) == 3 &&
            std::hypot(x, z) > 1e-3f)
            r.facing = {x / std::hypot(x, z), z / std::hypot(x, z)};
        at = line.find("text TextSubtitles = ");
        if (at != std::string::npos) r.subtitle = line.substr(at + 21);
    }
    return r;
}

// The movement keys held together for a direction: the player faces where the intro left it, so
// walking, strafing and both at once give eight headings on the ground.
struct Keys {
    std::vector<std::string> held;
    Vec2 direction;
};

std::vector<Keys> Headings(float yawDegrees) {
    const float yaw = yawDegrees * 3.14159265f / 180.0f;
    const Vec2 f{std::sin(yaw), std::cos(yaw)}, r{std::cos(yaw), -std::sin(yaw)};
    std::vector<Keys> all;
    for (int fw : {-1, 0, 1})
        for (int side : {-1, 0, 1}) {
            if (!fw && !side) continue;
            Keys k;
            if (fw > 0) k.held.push_back("w");
            if (fw < 0) k.held.push_back("s");
            if (side > 0) k.held.push_back("d");
            if (side < 0) k.held.push_back("a");
            Vec2 d{fw * f.x + side * r.x, fw * f.z + side * r.z};
            const float n = std::hypot(d.x, d.z);
            k.direction = {d.x / n, d.z / n};
            all.push_back(k);
        }
    return all;
}

TEST(Chapter1Window, IntroThenUpThePathIntoTheHouseAndOnToTheStudyDoor) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the suite runs under xvfb-run)";
    if (!HaveXdotool()) GTEST_SKIP() << "needs xdotool (tools/install-deps.sh installs it)";
    Scratch scratch("chapter1-window");
    const std::filesystem::path prefs = scratch / "prefs.txt";

    // The graphics test counts as done, so the chapter plays instead of measuring.
    const GameRun setup = gametest::RunGame(
        {"--headless", "--scene", "0", "--prefs", prefs.string(), "--script",
         scratch.Write("setup.txt", "set pref int skevan_QualityTested 1\nframes 1\n").string()},
        scratch.path());
    ASSERT_EQ(setup.exitCode, 0) << setup.err;

    // The game's side: report the intro's state, then wait and report the player's place.
    std::string watch =
        "frames 2\nprint enabled CameraIntro Camera\nprint text TextSubtitles\nprint position Player\n";
    for (int i = 0; i < 4000; ++i)
        watch +=
            "frames 6\nprint position Player\nprint field durysLauko Door.closed\nprint enabled "
            "/Player/Camera Camera\nprint forward /Player/Camera\nprint field Scarejump9Trigger2 "
            "Scarejump9Trigger2.triggerActivated\nprint text TextInfo\n";
    const std::filesystem::path script = scratch.Write("watch.txt", watch);
    const std::filesystem::path out = scratch / "run.out";

    Report start, afterIntro, end, atStudy;
    bool keysIgnoredInIntro = false, reachedDoor = false, reachedStudy = false;
    const GameRun run = gametest::RunGameWith(
        {"--scene", "2", "--prefs", prefs.string(), "--script", script.string()},
        {{"LANG", "en_US.UTF-8"},
         {"LANGUAGE", ""},
         {"LC_ALL", ""},
         {"LC_MESSAGES", ""},
         {"ALSOFT_DRIVERS", ""}},
        scratch.path(), [&](pid_t pid) {
            const GameWindow game = OpenGameWindow(pid);
            if (!game) return;
            const std::string& id = game.id;
            Xdotool({"windowfocus", "--sync", id});
            // The click that takes the pointer into the game, as a player's first click does.
            Xdotool({"mousemove", "--window", id, "640", "360"});
            Xdotool({"click", "1"});

            // During the intro the player cannot move: walking on it changes nothing.
            const auto waitReports = [&](int n, std::chrono::seconds limit) {
                const auto until = std::chrono::steady_clock::now() + limit;
                Report r = ReadReport(out);
                while (r.count < n && std::chrono::steady_clock::now() < until) {
                    std::this_thread::sleep_for(200ms);
                    r = ReadReport(out);
                }
                return r;
            };
            start = waitReports(3, 120s);
            Xdotool({"keydown", "w"});
            const Report during = waitReports(start.count + 10, 120s);
            Xdotool({"keyup", "w"});
            keysIgnoredInIntro = during.count > start.count &&
                                 std::hypot(during.at.x - start.at.x, during.at.z - start.at.z) < 0.01f;

            // The intro ends where the player stands, facing up the path.
            const auto introEnd = std::chrono::steady_clock::now() + 300s;
            do {
                std::this_thread::sleep_for(300ms);
                afterIntro = ReadReport(out);
            } while (!afterIntro.mainCamera && std::chrono::steady_clock::now() < introEnd);
            // A look around with the mouse first, then back: the course is steered with the keys.
            Xdotool({"mousemove_relative", "--", "-120", "0"});
            std::this_thread::sleep_for(400ms);
            Xdotool({"mousemove_relative", "--", "120", "0"});
            std::this_thread::sleep_for(400ms);

            // The player faces where the intro and the look around left it; the keys steer from there.
            const Report looked = waitReports(ReadReport(out).count + 2, 30s);
            const float yaw = std::atan2(looked.facing.x, looked.facing.z) * 180.0f / 3.14159265f;
            const std::vector<Keys> headings = Headings(yaw);
            std::set<std::string> down;
            const auto hold = [&](const std::vector<std::string>& keys) {
                for (auto it = down.begin(); it != down.end();)
                    if (std::find(keys.begin(), keys.end(), *it) == keys.end()) {
                        Xdotool({"keyup", *it});
                        it = down.erase(it);
                    } else {
                        ++it;
                    }
                for (const std::string& k : keys)
                    if (down.insert(k).second) Xdotool({"keydown", k});
            };
            // Walks through the points in turn, each within `near` (the last within `last`); true when
            // it got to the end.
            const auto walk = [&](const std::vector<Vec2>& way, float near, float last, std::chrono::seconds limit) {
                std::size_t next = 0;
                const auto walkEnd = std::chrono::steady_clock::now() + limit;
                while (next < way.size() && std::chrono::steady_clock::now() < walkEnd) {
                    const Report now = ReadReport(out);
                    const Vec2 to{way[next].x - now.at.x, way[next].z - now.at.z};
                    const float distance = std::hypot(to.x, to.z);
                    const bool final = next + 1 == way.size();
                    if (distance < (final ? last : near)) {
                        ++next;
                        continue;
                    }
                    const Keys* best = &headings.front();
                    float bestDot = -2;
                    for (const Keys& k : headings) {
                        const float dot = (k.direction.x * to.x + k.direction.z * to.z) / distance;
                        if (dot > bestDot) bestDot = dot, best = &k;
                    }
                    hold(best->held);
                    // Short taps near a last point that must be met closely, so as not to overshoot it.
                    const bool tap = final && last < near && distance < 1.0f;
                    std::this_thread::sleep_for(tap ? 60ms : 120ms);
                    if (tap) hold({});
                }
                hold({});
                return next == way.size();
            };

            // The path from the verge to the gate, through it, up the yard to the porch and in.
            reachedDoor = walk({{10, -35.5f}, {2, -28.5f}, {-6, -25}, {-6, -20}, {-12, -10}, {-16, -4}, {-16, -1}, {-16, 3.2f}},
                               0.6f, 0.6f, 600s);
            const auto shutBy = std::chrono::steady_clock::now() + 60s;
            do {
                std::this_thread::sleep_for(300ms);
                end = ReadReport(out);
            } while (!end.doorClosed && std::chrono::steady_clock::now() < shutBy);

            // Through the arch into the living room, past grandma's chair, up the side of the sofa to
            // a spot before the study's door from where, facing as the player does, the door is in
            // the middle of the view and within reach.
            const Vec2 door{-21.5f, 7.0f};
            const float reach = 1.25f;
            const Vec2 spot{door.x - looked.facing.x * reach, door.z - looked.facing.z * reach};
            reachedStudy = walk({{-18.0f, 2.3f}, {-20.3f, 2.4f}, {-19.4f, 3.4f}, {-19.4f, 5.6f}, spot}, 0.5f, 0.2f, 120s);
            std::this_thread::sleep_for(500ms);
            // The action key, as the player presses it.
            Xdotool({"keydown", "e"});
            std::this_thread::sleep_for(150ms);
            Xdotool({"keyup", "e"});
            const auto askedBy = std::chrono::steady_clock::now() + 30s;
            do {
                std::this_thread::sleep_for(300ms);
                atStudy = ReadReport(out);
            } while (!atStudy.bronzeKeyAsked && std::chrono::steady_clock::now() < askedBy);
            kill(pid, SIGTERM);
        });

    EXPECT_NE(run.out.find("enabled CameraIntro Camera = true"), std::string::npos) << run.out.substr(0, 400);
    EXPECT_NE(run.out.find("text TextSubtitles = Oh, my head"), std::string::npos);
    EXPECT_TRUE(keysIgnoredInIntro) << "the player moved during the intro";
    EXPECT_TRUE(afterIntro.mainCamera) << "the intro never handed over";
    EXPECT_NEAR(afterIntro.at.x, 19, 0.5f);
    EXPECT_NEAR(afterIntro.at.z, -34, 0.5f);
    EXPECT_TRUE(reachedDoor) << "stopped at (" << end.at.x << ", " << end.at.z << ")";
    EXPECT_GT(end.at.z, 1.5f) << "inside the hall";
    EXPECT_TRUE(end.doorClosed) << "the front door did not shut behind the player";
    EXPECT_TRUE(reachedStudy) << "stopped at (" << atStudy.at.x << ", " << atStudy.at.z << ")";
    EXPECT_TRUE(atStudy.chairRocked) << "grandma's chair did not start to rock";
    EXPECT_TRUE(atStudy.bronzeKeyAsked) << "the study's door did not answer the action key";
    // Stopped by the test once the door was shut: a window run quits cleanly on the signal.
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 128 + SIGTERM) << run.exitCode << "\n" << run.err;
}

}  // namespace
