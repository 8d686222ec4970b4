// Chapter 3 in a real window, played with real input up to the hunt: up from the tunnel, the key from
// the laundry's drawer, the office, the safe's three wheels turned with the mouse, and out into the
// corridor, where the ghost wakes and gives chase while the player runs for the lobby.
//
// The keys and the mouse go through xdotool to the X server. The game runs a script that only waits
// and reports, every few frames, where the player stands, where the view points and what is on the
// screen (the prompt, the close-up, the wheels, the ghost); the test steers from those reports the way
// a player watching the screen does: it turns the view with the mouse towards the next point of the
// way, holds the forward key, corrects, and presses the action key once the prompt it wants shows.

#include <signal.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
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

constexpr float kPi = 3.14159265f;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

Vec3 ReadVec(const std::string& s) {
    Vec3 v;
    std::sscanf(s.c_str(), "(%f, %f, %f)", &v.x, &v.y, &v.z);
    return v;
}

// The latest value of every query the game's script prints ("watch.txt:12: QUERY = VALUE"), read as
// the file grows, and how many reports have come in.
class Reports {
public:
    explicit Reports(std::filesystem::path file) : file_(std::move(file)) {}

    void Poll() {
        std::ifstream in(file_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(offset_));
        std::string line;
        while (std::getline(in, line)) {
            if (in.eof()) break;  // a line still being written: read it whole next time
            offset_ += line.size() + 1;
            const std::size_t colon = line.find(": ");
            const std::size_t eq = line.find(" = ", colon == std::string::npos ? 0 : colon);
            if (colon == std::string::npos || eq == std::string::npos) continue;
            const std::string query = line.substr(colon + 2, eq - colon - 2);
            values_[query] = line.substr(eq + 3);
            if (query == "frame") ++count_;
        }
    }
    std::string Get(const std::string& query) const {
        auto it = values_.find(query);
        return it == values_.end() ? "" : it->second;
    }
    int count() const { return count_; }

private:
    std::filesystem::path file_;
    std::size_t offset_ = 0;
    std::map<std::string, std::string> values_;
    int count_ = 0;
};

float WrapDegrees(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

// The player, seen through the reports, and moved by real keys and mouse.
class Player {
public:
    Player(Reports& reports, std::string window, pid_t pid)
        : r_(reports), window_(std::move(window)), pid_(pid) {}

    bool Alive() const { return kill(pid_, 0) == 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

    // Waits for `n` more reports; false when the game has ended or the time ran out.
    bool Wait(int n = 1, std::chrono::seconds limit = 60s) {
        r_.Poll();
        const int until = r_.count() + n;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (r_.count() < until) {
            if (std::chrono::steady_clock::now() > end || !Alive()) return false;
            std::this_thread::sleep_for(40ms);
            r_.Poll();
        }
        return true;
    }
    // Waits until the query reads `value`, for at most `reports` reports.
    bool WaitFor(const std::string& query, const std::string& value, int reports = 400) {
        for (int i = 0; i < reports; ++i) {
            if (r_.Get(query) == value) return true;
            if (!Wait()) return false;
        }
        return r_.Get(query) == value;
    }
    std::string Get(const std::string& query) const { return r_.Get(query); }

    // The player's place: the middle of its capsule.
    Vec3 Where() const { return ReadVec(r_.Get("position Player")); }
    Vec3 Eye() const { return ReadVec(r_.Get("position /Player/Camera")); }
    float Yaw() const {
        const Vec3 f = ReadVec(r_.Get("forward /Player/Camera"));
        return std::atan2(f.x, f.z) * 180 / kPi;
    }
    float Pitch() const {
        const Vec3 f = ReadVec(r_.Get("forward /Player/Camera"));
        return std::asin(std::fmax(-1.f, std::fmin(1.f, f.y))) * 180 / kPi;
    }

    void Hold(const std::string& key, bool down) {
        if (down == held_[key]) return;
        held_[key] = down;
        Xdotool({down ? "keydown" : "keyup", key});
    }
    void ReleaseAll() {
        for (auto& [key, down] : held_)
            if (down) Xdotool({"keyup", key}), down = false;
    }
    // Down for a few frames, so the game's frame sees it whatever the frame rate.
    void Press(const std::string& key) {
        Xdotool({"keydown", key});
        Wait(2);
        Xdotool({"keyup", key});
        Wait(1);
    }

    // Turns the view with the mouse until it points within `tolerance` degrees of the heading and
    // pitch given. How far a pixel turns the view is learned from what each move did.
    bool Turn(float yaw, float pitch, float tolerance = 2.0f) {
        for (int step = 0; step < 60; ++step) {
            const float dy = WrapDegrees(yaw - Yaw()), dp = pitch - Pitch();
            if (std::fabs(dy) < tolerance && std::fabs(dp) < tolerance) return true;
            MoveMouse(dy, dp);
        }
        return false;
    }
    bool LookAt(Vec3 target, float tolerance = 2.0f) {
        const Vec3 eye = Eye();
        const float dx = target.x - eye.x, dy = target.y - eye.y, dz = target.z - eye.z;
        const float yaw = std::atan2(dx, dz) * 180 / kPi;
        const float pitch = std::atan2(dy, std::hypot(dx, dz)) * 180 / kPi;
        return Turn(yaw, pitch, tolerance);
    }

    // Walks to the point on the ground: faces it, holds the forward key, and keeps the heading while
    // it walks. The view is kept level, as a player walking a corridor does.
    bool WalkTo(float x, float z, float within = 0.35f) {
        const auto end = std::chrono::steady_clock::now() + 90s;
        while (std::chrono::steady_clock::now() < end && Alive()) {
            const Vec3 at = Where();
            const float dx = x - at.x, dz = z - at.z, distance = std::hypot(dx, dz);
            if (distance < within) {
                Hold("w", false);
                Wait(2);
                return true;
            }
            const float heading = std::atan2(dx, dz) * 180 / kPi;
            const float off = WrapDegrees(heading - Yaw());
            // Far off course, or close and not quite facing it: stop and turn first.
            if (std::fabs(off) > 35 || (distance < 1.0f && std::fabs(off) > 12)) {
                Hold("w", false);
                Turn(heading, 0, 4);
                continue;
            }
            Hold("w", true);
            if (std::fabs(off) > 3 || std::fabs(Pitch()) > 8)
                MoveMouse(off, -Pitch());
            else
                Wait();
        }
        Hold("w", false);
        return false;
    }
    bool Walk(const std::vector<std::pair<float, float>>& way) {
        for (const auto& [x, z] : way)
            if (!WalkTo(x, z)) return false;
        return true;
    }

    // Looks at the thing and presses the action key once the prompt shows `prompt`.
    bool Use(Vec3 target, const std::string& prompt) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            LookAt(target, 1.5f);
            Wait(3);
            if (Get("enabled ButtonE Image") == "true" && Get("text TextButtonE") == prompt) {
                Press("e");
                return true;
            }
        }
        return false;
    }

    // The pointer is free in a close-up: the real mouse goes to a place in the window (in the game's
    // 1280 x 720 layout) and is held down there until `query` reads `value`.
    bool HoldMouseAt(int x, int y, const std::string& query, const std::string& value) {
        Xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
        Wait(1);
        Xdotool({"mousedown", "1"});
        const bool reached = WaitFor(query, value, 600);
        Xdotool({"mouseup", "1"});
        Wait(2);
        return reached;
    }

private:
    // The view may follow the mouse smoothly (a setting): wait until it has come to rest.
    void Settle() {
        Wait(2);
        for (int i = 0; i < 30; ++i) {
            const float yaw = Yaw(), pitch = Pitch();
            if (!Wait()) return;
            if (std::fabs(WrapDegrees(Yaw() - yaw)) < 0.2f && std::fabs(Pitch() - pitch) < 0.2f) return;
        }
    }

    // One mouse move meant to turn the view by these degrees, then a wait for the report that shows
    // it; the degrees a pixel turns are updated from what came of it.
    void MoveMouse(float yawDegrees, float pitchDegrees) {
        const float beforeYaw = Yaw(), beforePitch = Pitch();
        auto pixels = [](float degrees, float perPixel) {
            const float p = degrees / perPixel;
            return static_cast<int>(std::lround(std::fmax(-250.f, std::fmin(250.f, p))));
        };
        const int px = pixels(yawDegrees, yawPerPixel_), py = pixels(pitchDegrees, pitchPerPixel_);
        if (px == 0 && py == 0) {
            Wait();
            return;
        }
        // X's y grows downwards; the view pitches up for a move up.
        Xdotool({"mousemove_relative", "--", std::to_string(px), std::to_string(-py)});
        Settle();
        const float turned = WrapDegrees(Yaw() - beforeYaw), pitched = Pitch() - beforePitch;
        if (std::abs(px) > 20 && turned * px > 0) yawPerPixel_ = 0.5f * yawPerPixel_ + 0.5f * turned / px;
        if (std::abs(py) > 20 && pitched * py > 0 && std::fabs(Pitch()) < 80)
            pitchPerPixel_ = 0.5f * pitchPerPixel_ + 0.5f * pitched / py;
    }

    Reports& r_;
    std::string window_;
    pid_t pid_;
    std::map<std::string, bool> held_;
    float yawPerPixel_ = 0.8f, pitchPerPixel_ = 0.6f;
};

// What the game's script reports every few frames.
const char* kWatched[] = {
    "frame",
    "position Player",
    "position /Player/Camera",
    "forward /Player/Camera",
    "enabled ButtonE Image",
    "text TextButtonE",
    "text TextInfo",
    "text TextSubtitles",
    "field StairDoor Door.doorState",
    "field SkalbKambAukstas1_Door5 Door.doorState",
    "field Stalcius1 Door.doorState",
    "field \"DurysLigonineTipas2.008\" Door.doorState",
    "field Player PlayerManager.hasKey",
    "field Player PlayerManager.openedSeifas",
    "enabled CameraSeifas Camera",
    "field SeifoKodas1 SeifoKodas.actualKodasNo",
    "field SeifoKodas2 SeifoKodas.actualKodasNo",
    "field SeifoKodas3 SeifoKodas.actualKodasNo",
    "field Enemy EnemyManager.isGameOover",
    "field Enemy EnemyManager.isChasing",
    "position Enemy",
    "field Internal SoundAmbientManager.checkDelay",
    "enabled ImageBlood Image",
    "position Raktas",
};

std::string WatchScript() {
    std::string s = "load 4\nframes 20\nprint position Stalcius1\nprint position Seifas\n";
    std::string tick = "frames 3\n";
    for (const char* q : kWatched) tick += std::string("print ") + q + "\n";
    for (int i = 0; i < 4000; ++i) s += tick;
    return s;
}

TEST(Chapter3Window, RealInputOpensTheSafeAndTheGhostGivesChase) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the suite runs under xvfb-run)";
    if (!HaveXdotool()) GTEST_SKIP() << "needs xdotool (tools/install-deps.sh installs it)";
    Scratch scratch("chapter3-window");
    // The graphics test is done and the quality is Fastest, so the chapter plays at once.
    std::filesystem::copy_file(DUSK_SOURCE_DIR "/tests/app/stores/calibrated_fastest.prefs",
                               scratch / "prefs.txt");
    // The view follows the mouse at once (smoothing off in the settings), so each turn is seen whole
    // in the next report.
    const GameRun setup = gametest::RunGame(
        {"--headless", "--scene", "scenes/test/render_smoke.yaml", "--prefs",
         (scratch / "prefs.txt").string(), "--script",
         scratch.Write("setup.txt", "set pref int skevan_mouseSmooth 0\nframes 1\n").string()},
        scratch.path());
    ASSERT_EQ(setup.exitCode, 0) << setup.err;
    const std::filesystem::path script = scratch.Write("watch.txt", WatchScript());
    const std::filesystem::path out = scratch / "run.out";

    std::string stage = "the window", last;
    bool upstairs = false, key = false, inOffice = false, closeUp = false, opened = false, hunted = false,
         intensive = false, ranOff = false;
    float ghostStart = 0, ghostLater = 0;
    const GameRun run = gametest::RunGameWith(
        {"--scene", "scenes/test/render_smoke.yaml", "--script", script.string(), "--prefs",
         (scratch / "prefs.txt").string()},
        {{"LANG", "en_US.UTF-8"},
         {"LANGUAGE", ""},
         {"LC_ALL", ""},
         {"LC_MESSAGES", ""},
         {"ALSOFT_DRIVERS", ""}},
        scratch.path(), [&](pid_t pid) {
            const GameWindow game = OpenGameWindow(pid);
            if (!game) return;
            const std::string& id = game.id;
            Reports reports(out);
            Player p(reports, id, pid);
            const auto started = std::chrono::steady_clock::now();
            auto reach = [&](const char* next) {
                std::cout << std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now() - started)
                                 .count()
                          << " s: " << stage << " done, frame " << p.Get("frame") << "\n";
                stage = next;
            };
            // Stops the game where the player is, keys up, for the log.
            auto stop = [&] {
                last = p.Get("position Player") + " looking " + p.Get("forward /Player/Camera");
                p.ReleaseAll();
                kill(pid, SIGTERM);
            };
            stage = "the chapter's start";
            if (!p.Wait(3, 180s)) return stop();
            Xdotool({"windowraise", id});
            Xdotool({"windowfocus", "--sync", id});
            // The click that takes the pointer into the game, as a player's first click does.
            Xdotool({"mousemove", "--window", id, "900", "300"});
            Xdotool({"click", "1"});
            p.Wait(3);

            // Up the tunnel, along the basement corridor, through the arch and up the stair.
            reach("the stair");
            upstairs = p.Walk({{-14.5f, 70}, {-14.5f, 81.4f}, {-11.6f, 81.4f}, {-10, 78.3f}, {-10, 83.2f}}) &&
                       p.Use({-11.3f, 1.0f, 84}, "Open") &&
                       p.WaitFor("field StairDoor Door.doorState", "true");
            if (!upstairs) return stop();
            p.Wait(20);

            // The laundry: its door, the cabinet's top drawer, the key in it.
            reach("the laundry");
            const Vec3 drawer = ReadVec(p.Get("position Stalcius1"));
            key = p.Walk({{-11.3f, 85.5f}, {-21, 86}, {-21, 85.3f}}) && p.Use({-21, 1.0f, 84}, "Open") &&
                  p.WaitFor("field SkalbKambAukstas1_Door5 Door.doorState", "true");
            p.Wait(20);
            key = key && p.Walk({{-21, 82.5f}, {drawer.x + 0.1f, drawer.z + 0.95f}}) &&
                  p.Use(drawer, "Open") && p.WaitFor("field Stalcius1 Door.doorState", "true");
            p.Wait(20);
            // The key has come out with the drawer.
            key = key && p.Use(ReadVec(p.Get("position Raktas")), "Take key") &&
                  p.WaitFor("field Player PlayerManager.hasKey", "true", 30);
            if (!key) return stop();

            // The office, opened with the key.
            reach("the office door");
            inOffice = p.Walk({{-21, 82}, {-21, 86}, {-27, 86.6f}}) && p.Use({-27, 1.0f, 88}, "Open") &&
                       p.WaitFor("field DurysLigonineTipas2.008 Door.doorState", "true");
            if (!inOffice) return stop();
            p.Wait(20);

            // The safe: its close-up, then each wheel held under the mouse until it shows its digit.
            reach("the safe");
            const Vec3 safe = ReadVec(p.Get("position Seifas"));
            closeUp = p.Walk({{-27, 89.5f}, {safe.x + 1.5f, safe.z}}) && p.Use(safe, "Use") &&
                      p.WaitFor("enabled CameraSeifas Camera", "true", 60);
            if (!closeUp) return stop();
            p.Wait(5);
            XWindowAttributes a{};
            XGetWindowAttributes(game.display.get(), game.window, &a);
            auto at = [&](int x, int y) {
                return std::pair{x * a.width / 1280, a.height - y * a.height / 720};
            };
            const int digits[3] = {4, 7, 2}, xs[3] = {330, 630, 930};
            opened = true;
            for (int i = 0; i < 3 && opened; ++i) {
                const auto [x, y] = at(xs[i], 340);
                opened = p.HoldMouseAt(
                    x, y, "field SeifoKodas" + std::to_string(i + 1) + " SeifoKodas.actualKodasNo",
                    std::to_string(digits[i]));
            }
            opened = opened && p.WaitFor("field Player PlayerManager.openedSeifas", "true", 100) &&
                     p.WaitFor("enabled CameraSeifas Camera", "false", 100);
            if (!opened) return stop();
            // Back in the view: a click takes the pointer again.
            Xdotool({"mousemove", "--window", id, "900", "300"});
            Xdotool({"click", "1"});
            p.Wait(10);

            // Out of the office: the hunt begins at its door.
            reach("the hunt");
            hunted = p.Walk({{-27, 89.8f}, {-27, 86.4f}}) &&
                     p.WaitFor("field Enemy EnemyManager.isChasing", "true", 120);
            intensive = p.Get("field Internal SoundAmbientManager.checkDelay") == "false";
            if (!hunted) return stop();
            const Vec3 ghost = ReadVec(p.Get("position Enemy"));
            const Vec3 me = p.Where();
            ghostStart = std::hypot(ghost.x - me.x, ghost.z - me.z);

            // Run for the lobby with the ghost behind.
            reach("the run");
            ranOff = p.Walk({{-8, 86}, {-3, 86}});
            const Vec3 later = ReadVec(p.Get("position Enemy"));
            ghostLater = std::hypot(later.x - ghost.x, later.z - ghost.z);
            ranOff = ranOff && p.Get("field Enemy EnemyManager.isChasing") == "true" &&
                     p.Get("enabled ImageBlood Image") != "true";
            reach("the end");
            stop();
        });
    std::cout << "stopped at " << stage << ", the player at " << last << "\n";
    EXPECT_TRUE(upstairs) << "up the stair and through its door\n" << run.err;
    EXPECT_TRUE(key) << "the key from the laundry's drawer";
    EXPECT_TRUE(inOffice) << "the office door opened with the key";
    EXPECT_TRUE(closeUp) << "the safe's close-up";
    EXPECT_TRUE(opened) << "the wheels turned to the code and the safe opened";
    EXPECT_TRUE(hunted) << "the ghost gave chase when the player stepped out";
    EXPECT_TRUE(intensive) << "the intensive ambience took over";
    EXPECT_GT(ghostStart, 2.0f) << "the ghost started the chase from afar";
    EXPECT_TRUE(ranOff) << "the player reached the lobby with the ghost still chasing";
    EXPECT_GT(ghostLater, 5.0f) << "the ghost came after the player";
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 128 + SIGTERM) << run.exitCode << "\n" << run.err;
}

}  // namespace
