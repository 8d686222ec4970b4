// The duskhouse executable: parses the command line, wires the engine modules and runs the game in a
// window or headless.

#include <signal.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>
#include <string>

#include "app/LevelTools.h"
#include "app/Modules.h"
#include "backends/desktop/Desktop.h"
#include "engine/automation/Script.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/data/Numbers.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PrefsStore.h"

#ifndef DUSK_DATA_FROM_BIN
#define DUSK_DATA_FROM_BIN "../share/duskhouse"
#endif
#ifndef DUSK_VERSION
#define DUSK_VERSION "0.0.0"
#endif

namespace fs = std::filesystem;

namespace {

// The one description of the command line: --help prints it and the manual page is made from it, so
// each section ("Options:", "Files:" ...) keeps the layout "  TERM  description" with continuation lines
// indented further.
const char* kUsage = R"(Usage: duskhouse [options]

Duskhouse, a first-person horror exploration game. Without options it opens a window on the main menu.

Options:
  --scene N|FILE     start in scene N of the build list (0 main menu, 1 opening ride, 2-4 chapters)
                     or in a scene file (default 0); a relative FILE not found in the current folder
                     is looked up in the game's data folder
  --headless         run with no window, audio device or GPU
  --frames K         run K frames, then exit (headless default 60; with --script, the script decides)
  --dt S             seconds per frame of a headless run or a script (default 1/60)
  --seed S           seed of the random generator (default 1)
  --script FILE      run an automation script (commands below): headless, or in the window, where
                     every frame it runs is drawn and shown
  --prefs FILE       preferences file (default: $DUSKHOUSE_PREFS, else
                     $XDG_DATA_HOME/duskhouse/prefs.txt, else ~/.local/share/duskhouse/prefs.txt)
  --data DIR         folder holding scenes/ and data/ (default: $DUSKHOUSE_DATA, else the installed
                     share/duskhouse folder beside the executable's bin/ folder)
  --fullscreen       start in fullscreen (F11 switches)
  --screenshot FILE  window: write frame K (--frames K, default 1) as a PNG and exit
  --view NAME        draw the scene from its viewpoint NAME (with --screenshot: a picture from there)
  --map FILE         write top-down plans of the scene as PNG files, one per storey (FILE-STOREY.png),
                     and exit; no window is needed
  --audio-out FILE   mix everything that would be heard into a WAV file instead of the sound device
  --help             print this help
  --version          print the version

Files:
  PREFIX/share/duskhouse/
                     the game's scenes/ and data/, where PREFIX is the folder above the executable's
                     bin/ folder (/usr for the Debian package)
  $XDG_DATA_HOME/duskhouse/prefs.txt
                     settings and progress (~/.local/share/duskhouse/prefs.txt when XDG_DATA_HOME is
                     not set); a damaged file is set aside beside it, never deleted

Environment:
  DUSKHOUSE_DATA     folder holding scenes/ and data/ (--data wins over it)
  DUSKHOUSE_PREFS    preferences file (--prefs wins over it)
  XDG_DATA_HOME      base folder of the preferences (default ~/.local/share)

Exit status:
  0                  success
  1                  a failed script expectation or a bad script line
  2                  a bad command line, missing game data, a bad scene or data file, a preferences
                     path that is not a file, a file that cannot be written, no window could be
                     opened, or any other error that stops the game (the preferences are saved)
  128 + N            stopped by signal N (SIGINT, SIGTERM or SIGHUP) in a headless run, after saving
                     the preferences
)";

struct Options {
    bool headless = false;
    std::string scene = "0";
    std::optional<int> frames;
    float dt = 1.0f / 60.0f;
    unsigned long long seed = 1;
    std::string script;
    std::string prefs;
    std::string data;
    std::string audioOut;
    bool fullscreen = false;
    std::string screenshot;
    std::string view;
    std::string map;
};

[[noreturn]] void UsageError(const std::string& message) {
    std::cerr << "duskhouse: " << message << " (see --help)\n";
    std::exit(2);
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) UsageError(a + " needs " + what);
            return argv[++i];
        };
        auto bad = [&](const std::string& s, const char* what) {
            UsageError(a + " expects " + what + ", got '" + s + "'");
        };
        if (a == "--help" || a == "-h") {
            std::cout << kUsage << "\n" << engine::ScriptRunner::Help();
            std::exit(0);
        } else if (a == "--version") {
            std::cout << "duskhouse " << DUSK_VERSION << "\n";
            std::exit(0);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            o.scene = value("a scene number or file");
        } else if (a == "--frames") {
            const std::string v = value("a frame count");
            std::optional<std::int64_t> k = engine::ParseInteger(v, 0, INT_MAX);
            if (!k) bad(v, "a frame count (a whole number from 0 to 2147483647)");
            o.frames = static_cast<int>(*k);
        } else if (a == "--dt") {
            const std::string v = value("seconds");
            std::optional<double> d = engine::ParseReal(v);
            if (!d || !(*d > 0 && *d <= 1)) bad(v, "seconds between 0 and 1");
            o.dt = static_cast<float>(*d);
        } else if (a == "--seed") {
            const std::string v = value("a number");
            std::optional<std::uint64_t> seed = engine::ParseUnsigned(v);
            if (!seed) bad(v, "a whole number of 0 or more");
            o.seed = *seed;
        } else if (a == "--script") {
            o.script = value("a file");
        } else if (a == "--prefs") {
            o.prefs = value("a file");
        } else if (a == "--data") {
            o.data = value("a folder");
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--screenshot") {
            o.screenshot = value("a file");
        } else if (a == "--map") {
            o.map = value("a file");
            o.headless = true;
        } else if (a == "--view") {
            o.view = value("a viewpoint name");
        } else if (a == "--audio-out") {
            o.audioOut = value("a file");
        } else {
            UsageError("unknown option '" + a + "'");
        }
    }
    return o;
}

bool IsDataRoot(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p / "scenes" / "build.yaml", ec);
}

// Where this program's file is, links resolved. Without /proc (some chroots and sandboxes) it is
// found the way the shell found it: a name without a slash came from PATH.
fs::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (!ec) return exe;
    std::string name = argv0 ? argv0 : "";
    if (name.find('/') == std::string::npos) {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "";
        for (size_t start = 0; start <= dirs.size();) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos) end = dirs.size();
            fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
            if (end > start && fs::exists(candidate, ec)) return fs::weakly_canonical(candidate, ec);
            start = end + 1;
        }
    }
    return fs::weakly_canonical(fs::absolute(name, ec), ec);
}

// The installed layout puts the data at a fixed place relative to the executable (bin/ and
// share/duskhouse/ under one prefix); the build tree mirrors that layout, so one rule serves both.
fs::path FindDataRoot(const Options& o, const char* argv0) {
    if (!o.data.empty()) return o.data;
    if (const char* env = std::getenv("DUSKHOUSE_DATA"); env && *env) return env;
    return (ExecutablePath(argv0).parent_path() / DUSK_DATA_FROM_BIN).lexically_normal();
}

// Lets `--scene scenes/test/house.yaml` work from any folder once the game is installed.
fs::path ResolveSceneFile(const fs::path& file, const fs::path& dataRoot) {
    std::error_code ec;
    if (file.is_relative() && !fs::exists(file, ec) && fs::exists(dataRoot / file, ec)) return dataRoot / file;
    return file;
}

// SIGINT, SIGTERM and SIGHUP stop a headless run between frames, so that the preferences are saved
// as at any other end. A second signal ends the game at once. A window has SDL turn them into its
// own quit event.
std::atomic<int> g_stopSignal{0};

void OnStopSignal(int signal) { g_stopSignal.store(signal); }

void CatchStopSignals() {
    struct sigaction action{};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

class HeadlessFrames : public engine::ScriptFrames {
public:
    void Advance(engine::Engine& engine, float dt) override {
        if (g_stopSignal.load() != 0) {
            engine.Quit();
            return;
        }
        engine.Frame(dt);
        engine.input().BeginFrame();
    }
};

int RunScript(engine::Engine& engine, const Options& o, engine::ScriptFrames& frames) {
    engine::ScriptRunner runner(engine, o.dt, std::cout, &frames);
    try {
        runner.RunFile(o.script);
    } catch (const engine::ScriptError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}

int RunHeadless(engine::Engine& engine, const Options& o) {
    HeadlessFrames frames;
    if (!o.script.empty()) return RunScript(engine, o, frames);
    int count = o.frames.value_or(60);
    for (int i = 0; i < count && !engine.quitRequested(); ++i) frames.Advance(engine, o.dt);
    return 0;
}

// A scene number must name a scene of the build list; a number that is no int is no exception.
std::unique_ptr<engine::Scene> ReadStartScene(engine::Engine& engine, const std::string& scene, const fs::path& dataRoot) {
    if (std::optional<std::int64_t> n = engine::ParseInteger(scene)) {
        if (*n < 0 || *n >= engine.sceneCount())
            throw engine::LoadError("scene " + scene + " is not in the build list (" +
                                    std::to_string(engine.sceneCount()) + " scenes)");
        return engine.ReadBuildScene(static_cast<int>(*n));
    }
    return engine.ReadSceneFile(ResolveSceneFile(scene, dataRoot));
}

// Runs everything after the command line; errors become one line and an exit code.
int Run(const Options& o, const fs::path& dataRoot, engine::PrefsStore& prefs) {
    WindowOptions window;
    window.fullscreen = o.fullscreen;
    if (!o.screenshot.empty()) {
        window.screenshotFile = o.screenshot;
        window.screenshotFrame = o.frames.value_or(1);
    } else if (o.frames && o.script.empty()) {
        window.maxFrames = *o.frames;
    }
    engine::EngineConfig config;
    config.dataRoot = dataRoot;
    config.seed = o.seed;
    // The engine saves the preferences when it goes, also when an error unwinds it.
    engine::Engine engine(config, &prefs);
    std::unique_ptr<engine::Scene> first;
    std::unique_ptr<engine::DesktopWindow> shown;
    // A missing sound device is told once the window is open: no window is then the one error.
    std::string notice;
    const ModuleOptions modules{o.headless, o.audioOut, &notice};
    if (o.headless) {
        InstallModules(engine, modules);
        first = ReadStartScene(engine, o.scene, dataRoot);
    } else {
        // Video starts first, while this is the program's only thread: it may start another process
        // (a session bus), which is unsafe once other threads run (the sound device's among them).
        std::string error;
        if (!StartGameVideo(&error)) {
            std::cerr << "duskhouse: " << error << "\n";
            return 2;
        }
        InstallModules(engine, modules);
        // The first scene is read on another thread while the window opens, which mostly waits for
        // the display and loads the driver; reading uses only the engine's registry, which nothing
        // else touches meanwhile.
        std::future<std::unique_ptr<engine::Scene>> reading =
            std::async(std::launch::async, [&] { return ReadStartScene(engine, o.scene, dataRoot); });
        shown = OpenGameWindow(window, &error);
        reading.wait();
        if (!shown) {
            // No window is the one error, whatever the scene would have been.
            std::cerr << "duskhouse: " << error << "\n";
            return 2;
        }
        first = reading.get();
    }
    std::cerr << notice;
    // A scripted run is a test or a reproduction: it records the addresses it would open.
    if (!o.script.empty()) engine::Application::SetUrlOpener(nullptr);
    engine.UseScene(std::move(first));
    if (!o.map.empty()) return WriteMaps(engine, o.map);
    if (!o.view.empty()) {
        std::string error;
        if (!ShowView(engine, o.view, &error)) {
            std::cerr << "duskhouse: " << error << "\n";
            return 2;
        }
    }
    if (o.headless) {
        int code = RunHeadless(engine, o);
        return g_stopSignal.load() != 0 ? 128 + g_stopSignal.load() : code;
    }
    if (!o.script.empty()) {
        std::string error;
        std::unique_ptr<engine::ScriptFrames> frames = WindowFrames(engine, std::move(shown), window, &error);
        if (!frames) {
            std::cerr << "duskhouse: " << error << "\n";
            return 2;
        }
        return RunScript(engine, o, *frames);
    }
    return RunWindowed(engine, std::move(shown), window);
}

}  // namespace

int main(int argc, char** argv) {
    Options o = Parse(argc, argv);
    fs::path dataRoot = FindDataRoot(o, argv[0]);
    if (!IsDataRoot(dataRoot)) {
        std::cerr << "duskhouse: cannot find the game's data (no scenes/build.yaml in " << dataRoot.string()
                  << "); pass --data DIR\n";
        return 2;
    }
    if (!o.script.empty()) {
        std::error_code ec;
        if (!fs::is_regular_file(o.script, ec)) UsageError("--script " + o.script + " is not a readable file");
    }
    if (o.headless) CatchStopSignals();

    // A folder, pipe or device in the preferences' place is a mistake of the command line or the
    // environment: running on would lose the whole session's progress unsaved.
    engine::PrefsStore prefs;
    if (!prefs.Open(o.prefs.empty() ? engine::PrefsStore::DefaultPath() : fs::path(o.prefs))) {
        std::cerr << "duskhouse: " << prefs.openError() << "\n";
        return 2;
    }
    // No exception ends the game unreported: a bad file, an output that cannot be written, anything
    // thrown in a frame becomes one line and exit code 2, after the engine has saved the store.
    try {
        return Run(o, dataRoot, prefs);
    } catch (const std::exception& e) {
        std::cerr << "duskhouse: " << e.what() << "\n";
    }
    return 2;
}
