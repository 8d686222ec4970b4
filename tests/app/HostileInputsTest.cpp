// The executable against what a hostile tester gives it: each row is one class of fault, checked for
// its exit code, its one line on stderr and, where it applies, that nothing outside the game's own
// files changed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <functional>

#include "RunGame.h"
#include "engine/prefs/PrefsStore.h"

namespace fs = std::filesystem;
using gametest::GameRun;
using gametest::RunGame;
using gametest::Scratch;

namespace {

// Runs the game as a child process on bad files, options, devices, displays and signals, and
// checks how it ends. Most cases are rows of kRows: setUp prepares a scratch folder and returns
// the command line, the shared loop runs it and compares exit code and stderr, and `after`
// inspects what is left on disk. Small helpers build the common command lines and files. Cases
// that need a device node, a changed environment or a signal sent in mid-run have tests of their
// own.
const std::string kRoot = DUSK_SOURCE_ROOT;
// Must stay below kRoot: globals in one file are initialised from top to bottom.
const std::string kHouse = kRoot + "/scenes/test/house.yaml";

// setUp, the run and `after` work on the same scratch folder, in that order. `after` may be null
// when there is nothing to inspect.
struct Row {
    const char* what;
    // Makes the row's files in the scratch folder; returns the command line.
    std::function<std::vector<std::string>(const Scratch&)> setUp;
    int exitCode;
    const char* says;  // in the one line on stderr; null: stderr stays empty
    // Checks what must be left as it was, or what the run must have stored.
    std::function<void(const Scratch&)> after;
};

// Headless passes this path to the game, so a row can fill the store before the run or read it
// back afterwards under the same name.
std::string Prefs(const Scratch& s) {
    return (s / "prefs.txt").string();
}

std::vector<std::string> Headless(const Scratch& s, std::vector<std::string> more) {
    std::vector<std::string> args{"--headless", "--prefs", Prefs(s)};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The fixed name bad.yaml is what the rows' messages look for, followed by the line number.
std::vector<std::string> SceneFile(const Scratch& s, const std::string& text) {
    return Headless(s, {"--scene", s.Write("bad.yaml", text).string(), "--frames", "2"});
}

std::vector<std::string> Script(const Scratch& s, const std::string& text) {
    return Headless(s, {"--scene", kHouse, "--script", s.Write("s.txt", text).string()});
}

// Nine levels, each naming the one below nine times: 387 million values once expanded.
std::string AliasBomb() {
    // a0 holds nine values and each of a1 to a8 holds nine of the level below, so a8 stands for
    // 9^9 = 387,420,489 values in a text of ten lines.
    std::string t = "description: &a0 [x, x, x, x, x, x, x, x, x]\nobjects:\n";
    for (int i = 1; i < 9; ++i) {
        const std::string below = "*a" + std::to_string(i - 1);
        t += "  - {name: N" + std::to_string(i) + ", tag: &a" + std::to_string(i) + " [" + below;
        // One reference is already written above; eight more make nine.
        for (int k = 0; k < 8; ++k) t += ", " + below;
        t += "]}\n";
    }
    return t;
}

// Checks the content as well as the folder, so a folder deleted and made anew would not pass.
// ASSERT_TRUE leaves only this function, which has to return void for it.
void FolderKept(const Scratch& s) {
    ASSERT_TRUE(fs::is_directory(s / "folder"));
    EXPECT_EQ(gametest::ReadAll(s / "folder" / "inside"), "kept");
}

// Hands `args` back unchanged, so a row can make the folder and give its command line in one
// expression. The file inside is what FolderKept looks for.
std::vector<std::string> WithFolder(const Scratch& s, std::vector<std::string> args) {
    fs::create_directory(s / "folder");
    s.Write("folder/inside", "kept");
    return args;
}

// A fault in a line of the script ends in exit code 1, while a bad option, file or scene ends in
// 2, even when a script asked for the scene to be loaded.
const Row kRows[] = {
    {"a stored battery count far beyond what a player can have",
     [](const Scratch& s) {
         engine::PrefsStore p(s / "prefs.txt");
         // This is the largest int, so adding even one battery to it unclamped would overflow. The
         // script's expect line checks the limit of 99 inside the game.
         p.SetInt("skevan_has_batteries", 2147483647);
         p.Save();
         return Script(s, "frames 2\nexpect field Inventory Inventory.batteries == 99\n");
     },
     0, nullptr, nullptr},
    {"--prefs naming a folder",
     [](const Scratch& s) {
         // Headless is not used here because it would pass the ordinary preferences path.
         return WithFolder(s, {"--headless", "--frames", "1", "--prefs", (s / "folder").string()});
     },
     2, "folder is a folder, not a preferences file", FolderKept},
    {"--prefs naming a pipe",
     [](const Scratch& s) {
         ::mkfifo((s / "pipe").c_str(), 0600);
         return std::vector<std::string>{"--headless", "--frames", "1", "--prefs", (s / "pipe").string()};
     },
     2, "pipe is a named pipe, not a preferences file",
     [](const Scratch& s) { EXPECT_TRUE(fs::is_fifo(s / "pipe")); }},
    {"a symlinked preferences file with its own mode",
     [](const Scratch& s) {
         fs::create_directory(s / "real");
         engine::PrefsStore p(s / "real" / "prefs.txt");
         p.SetInt("before", 1);
         p.Save();
         fs::permissions(s / "real" / "prefs.txt", fs::perms::owner_read | fs::perms::owner_write);
         // The target is relative to the folder the link is in, not to the working directory.
         fs::create_symlink("real/prefs.txt", s / "link.txt");
         return std::vector<std::string>{"--headless",
                                         "--scene",
                                         kHouse,
                                         "--prefs",
                                         (s / "link.txt").string(),
                                         "--script",
                                         s.Write("s.txt", "set pref int after 2\n").string()};
     },
     0, nullptr,
     [](const Scratch& s) {
         // Replacing the file by a rename onto the link's path would leave a plain file here and
         // the real one unchanged; the store has to be written through to the link's target.
         EXPECT_TRUE(fs::is_symlink(s / "link.txt"));
         EXPECT_EQ(engine::PrefsStore(s / "real" / "prefs.txt").GetInt("after"), 2);
         // The mask keeps the nine permission bits, which must still be 0600 after the save.
         EXPECT_EQ(fs::status(s / "real" / "prefs.txt").permissions() & fs::perms::all,
                   fs::perms::owner_read | fs::perms::owner_write);
     }},
    {"a scene of aliases that would expand 387 million times",
     [](const Scratch& s) { return SceneFile(s, AliasBomb()); }, 2,
     "bad.yaml:3: aliases (*a0) are not allowed", nullptr},
    {"a scene nested ten thousand deep",
     [](const Scratch& s) {
         return SceneFile(s, "objects: " + std::string(10000, '[') + std::string(10000, ']') + "\n");
     },
     2, "bad.yaml:1: nests deeper than 64 levels", nullptr},
    {"a key given twice",
     [](const Scratch& s) { return SceneFile(s, "objects:\n  - name: A\n    tag: x\n    tag: y\n"); }, 2,
     "bad.yaml:4: key 'tag' given twice (first on line 3)", nullptr},
    {"an unknown mesh",
     [](const Scratch& s) {
         return SceneFile(s, "objects:\n  - name: A\n    components:\n      - MeshRenderer: {mesh: cub}\n");
     },
     2, "bad.yaml:4: object 'A': field 'mesh' of 'MeshRenderer': unknown mesh 'cub'", nullptr},
    {"--audio-out into a missing folder",
     [](const Scratch& s) {
         return Headless(s, {"--frames", "1", "--audio-out", (s / "nowhere" / "a.wav").string()});
     },
     2, "a.wav: cannot write the audio output file", nullptr},
    {"--audio-out onto a folder",
     [](const Scratch& s) {
         return WithFolder(s, Headless(s, {"--frames", "1", "--audio-out", (s / "folder").string()}));
     },
     2, "folder: cannot write the audio output file", FolderKept},
    {"a build list holding a single word",
     [](const Scratch& s) {
         // build.yaml is looked for in the scenes folder under whatever --data names.
         fs::create_directories(s / "data" / "scenes");
         s.Write("data/scenes/build.yaml", "scenes: menu.yaml\n");
         return Headless(s, {"--data", (s / "data").string()});
     },
     2, "build.yaml:1: expected a 'scenes' list", nullptr},
    {"a load that fails in a frame keeps what the script stored",
     [](const Scratch& s) { return Script(s, "set pref int kept 5\nload nowhere.yaml\n"); }, 2,
     "nowhere.yaml: cannot be read",
     [](const Scratch& s) { EXPECT_EQ(engine::PrefsStore(s / "prefs.txt").GetInt("kept"), 5); }},
    {"--frames 1e30",
     [](const Scratch& s) {
         // 1e30 is a valid number in form but lies far beyond a 64-bit integer.
         return Headless(s, {"--frames", "1e30"});
     },
     2, "--frames expects a frame count", nullptr},
    {"--dt inf",
     [](const Scratch& s) {
         // The usual C parsers accept "inf" as a floating-point number, so a successful parse
         // alone does not make a usable time step.
         return Headless(s, {"--dt", "inf"});
     },
     2, "--dt expects seconds", nullptr},
    {"--scene 4294967296",
     [](const Scratch& s) {
         // Cut to 32 bits, 2^32 would become 0 and could pass for the first scene; the message
         // must show the number as it was given.
         return Headless(s, {"--scene", "4294967296"});
     },
     2, "scene 4294967296 is not in the build list", nullptr},
    {"a script's endless frame count",
     [](const Scratch& s) { return Script(s, "frames 99999999999999999999\n"); }, 1,
     "s.txt:1: expected a frame count", nullptr},
    {"a script's int preference out of range",
     [](const Scratch& s) { return Script(s, "set pref int k 99999999999\n"); }, 1,
     "s.txt:1: expected an int",
     [](const Scratch& s) { EXPECT_FALSE(engine::PrefsStore(s / "prefs.txt").HasKey("k")); }},
    {"a script's scene number out of range",
     [](const Scratch& s) { return Script(s, "frames 1\nload 4294967296\n"); }, 1,
     "s.txt:2: scene 4294967296 is not in the build list", nullptr},
    {"a script path that is a folder",
     [](const Scratch& s) {
         return WithFolder(s, Headless(s, {"--script", (s / "folder").string()}));
     },
     2, "--script", FolderKept},
};

TEST(HostileInputs, EachClassEndsInItsExitCodeAndOneLine) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        // Each row gets its own Scratch, so its checks see only what its own setUp and run have
        // left.
        Scratch scratch("hostile");
        const std::vector<std::string> args = row.setUp(scratch);
        const GameRun run = RunGame(args, scratch.path());
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        // A row with a message demands exactly one line on stderr containing it; a row without one
        // demands silence.
        if (row.says) {
            EXPECT_EQ(run.errLines(), 1u) << run.err;
            EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
        // A std::function made from nullptr tests false, and calling it would throw.
        if (row.after) row.after(scratch);
    }
}

// A device in the preferences' place: a node of our own with the null device's numbers, where the
// machine lets us make one, so that a faulty build could only ever move that.
TEST(HostileInputs, APreferencesPathOnADeviceLeavesTheDeviceAlone) {
    Scratch scratch("hostile-device");
    const fs::path device = scratch / "device";
    // Making a device node usually needs privileges, so an ordinary user's run skips the test
    // here.
    if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here";
    const GameRun run = RunGame({"--headless", "--frames", "1", "--prefs", device.string()}, scratch.path());
    EXPECT_EQ(run.exitCode, 2);
    // Compares the whole of stderr, where the table's rows look for a part of it.
    EXPECT_EQ(run.err, "duskhouse: " + device.string() + " is a device, not a preferences file\n");
    EXPECT_TRUE(fs::is_character_file(device));
}

TEST(HostileInputs, ADisplayThatDoesNotAnswerIsAnError) {
    Scratch scratch("hostile-display");
    // A display number nobody serves: no socket for it.
    int number = 4000 + ::getpid() % 1000;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    // No --headless here, so a window is needed. The other two variables are blanked to keep an
    // inherited Wayland session or driver choice from replacing the X display. With process id
    // 12345 the first number tried is 4345.
    const GameRun run = RunGame(
        {"--frames", "3", "--prefs", (scratch / "prefs.txt").string()}, scratch.path(),
        {{"DISPLAY", ":" + std::to_string(number)}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "duskhouse: cannot open a window (display :" + std::to_string(number) +
                           " does not answer); run with --headless\n");
}

// The script stores the value, prints it as proof, then asks for two billion frames, so the run is
// still going when the signal arrives.
TEST(HostileInputs, SigtermInAHeadlessRunSavesTheStore) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        Scratch scratch("hostile-signal");
        const fs::path script =
            scratch.Write("s.txt", "set pref int saved 7\nprint pref int saved\nframes 2000000000\n");
        const fs::path mark = scratch / "prefs.txt";
        const GameRun run = gametest::RunGameWith(
            {"--headless", "--scene", kHouse, "--script", script.string(), "--prefs", mark.string()}, {},
            scratch.path(), [&](pid_t pid) {
                // Signalled once the script is under way (its print is out), however slow the start.
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
                // Polls the child's captured output. After two minutes the loop gives up and the
                // signal is sent anyway, so a run that never prints does not leave the test
                // waiting here.
                while (gametest::ReadAll(scratch / "run.out").find("saved = 7") == std::string::npos &&
                       std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ::kill(pid, signal);
            });
        // Follows the shell's convention for death by signal: 143 for SIGTERM (15) and 130 for
        // SIGINT (2).
        EXPECT_EQ(run.exitCode, 128 + signal) << run.err;
        EXPECT_EQ(run.err, "");
        // Opens the store afresh from disk once the child has ended, so the value must have been
        // written out, not just held in memory.
        EXPECT_EQ(engine::PrefsStore(mark).GetInt("saved"), 7);
    }
}

}  // namespace
