// The automation script driving a small scene in process, and the executable's headless runner.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/automation/Script.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"

using namespace engine;

namespace {

// A counter that a script can call, read and wait for.
struct Counter : Component {
    int count = 0;
    // Update adds 1 per frame until count reaches this, and then stands still, which gives scripts
    // a known value to wait for. Bump can take the count beyond it.
    int target = 3;
    std::string label = "idle";
    void Update() override {
        if (count < target) ++count;
    }
    void Bump() { count += 10; }
    void Rename(const std::string& s) { label = s; }
    std::vector<EventBinding> onClick;
    void Click() {
        label = "clicked";
        // The bindings run after the label is set and in the order the scene lists them.
        for (const EventBinding& b : onClick) Invoke(b);
    }
    // These names are what scene files and scripts use. The label member goes by the name "text",
    // so a script has to ask for Counter.text.
    static void Describe(TypeBuilder<Counter>& t) {
        t.Field("count", &Counter::count);
        t.Field("target", &Counter::target);
        t.Field("text", &Counter::label);
        t.Op("Bump", &Counter::Bump);
        t.Op("Rename", &Counter::Rename);
        t.Op("Click", &Counter::Click);
        t.Field("onClick", &Counter::onClick);
    }
};

// The lamp hangs at the camera's height of 1.6, so looking at it from straight behind needs no
// pitch. The switch names its target in three ways: a single string, a map with an argument, and a
// path relative to the switch itself.
const char* kScene = R"(
objects:
  - name: Internal
    tag: Internal
    components:
      - Counter: {target: 5}
  - name: Player
    tag: Player
    position: [0, 0, 0]
    children:
      - name: Camera
        tag: MainCamera
        position: [0, 1.6, 0]
  - name: Lamp
    layer: 13
    position: [0, 1.6, 4]
  - name: Hidden
    active: false
    components:
      - Counter
  - name: Switch
    components:
      - Counter:
          onClick:
            - "/Internal:Counter.Bump"
            - {target: /Internal, call: Counter.Rename, arg: "from the switch"}
            - {target: ../Internal, call: Counter.Bump}
)";

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<Engine>(EngineConfig{}, &prefs_);
        // The type must be registered before the scene text is loaded, because that text names
        // Counter.
        engine_->types().Register<Counter>("Counter");
        Scene& scene = engine_->NewEmptyScene("script-test");
        LoadSceneText(scene, kScene, "script-test.yaml", DUSK_SOURCE_ROOT, engine_->types());
        engine_->StartScene();
    }
    // Each call makes a new runner on the same engine. Line numbers start again at 1, while the
    // scene, the input and the preferences carry over from the call before.
    std::string Run(const std::string& script) {
        std::ostringstream out;
        ScriptRunner runner(*engine_, 1.0f / 60.0f, out);
        runner.Run(script, "t.txt");
        return out.str();
    }
    // Gives the message of a script error, or an empty string if the script ran to its end. Other
    // kinds of exception are not caught and fail the test.
    std::string Error(const std::string& script) {
        try {
            Run(script);
        } catch (const ScriptError& e) {
            return e.what();
        }
        return "";
    }
    // Declared before the engine, which holds a pointer to it, so it is destroyed after the
    // engine.
    PrefsStore prefs_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(ScriptTest, AdvancesWaitsCallsAndExpects) {
    std::string out = Run(R"(
frames 2
expect field Internal Counter.count == 2
until field Internal Counter.count == 5 max 10
expect frame == 5
call Internal Counter.Bump
expect field Internal Counter.count == 15
call Internal Counter.Rename "two words"
expect field Internal Counter.text == "two words"
click Internal
expect text Internal == clicked
print field Internal Counter.count
)");
    EXPECT_NE(out.find("t.txt:12: field Internal Counter.count = 15"), std::string::npos) << out;
}

TEST_F(ScriptTest, ClickRunsTheBindingsTheSceneWrote) {
    Run("click Switch\n");
    Counter* c = engine_->activeScene()->Find("Internal")->GetComponent<Counter>();
    // Two of the three bindings call Bump, which gives 2 * 10. No frame runs, so Update adds
    // nothing.
    EXPECT_EQ(c->count, 20);
    EXPECT_EQ(c->label, "from the switch");
}

TEST_F(ScriptTest, PreferencesAndObjectState) {
    // The language is written with quotes and compared without them: quotes only group a word. The
    // scene number is -1 because this scene was made in memory and is not from the build list.
    Run(R"(
set pref int skevan_quality 3
set pref float skevan_sensitivity 0.25
set pref string skevan_language "ru"
expect pref int skevan_quality == 3
expect pref float skevan_sensitivity == 0.25
expect pref string skevan_language == ru
expect haspref skevan_quality == true
delete pref skevan_quality
expect haspref skevan_quality == false
expect active Hidden == false
expect layer Lamp == 13
expect position Lamp ~= 0,1.6,4
expect enabled Internal Counter == true
expect scene == -1
)");
    // The static PlayerPrefs calls reach the same store that was handed to the engine.
    EXPECT_EQ(PlayerPrefs::GetString("skevan_language"), "ru");
}

TEST_F(ScriptTest, PlacesThePlayerLookingAtAnObject) {
    Run("place 0 0 -4 lookat Lamp\n");
    Scene* scene = engine_->activeScene();
    Transform& camera = scene->FindWithTag("MainCamera")->transform();
    // The body stands at z -4 with the camera 1.6 above it and the lamp at z 4, so a dot product
    // of 1 means that the camera looks exactly at the lamp.
    Vector3 toLamp = (scene->Find("Lamp")->transform().position() - camera.position()).Normalized();
    EXPECT_NEAR(Vector3::Dot(camera.forward(), toLamp), 1.0f, 1e-4f);
    // The last two numbers are heading and pitch. The heading of 90 turns the body to face +x,
    // while the pitch goes to the camera alone: its forward is cos 30 = 0.866 along x and -sin 30
    // = -0.5 along y.
    Run("place 1 0 2 90 30\n");
    EXPECT_NEAR(scene->FindWithTag("Player")->transform().forward().x, 1.0f, 1e-4f);
    EXPECT_NEAR(camera.forward().y, -0.5f, 1e-4f);  // pitched down 30 degrees
    // What a script reads back of the view: the camera's heading and pitch, the body's heading.
    EXPECT_NO_THROW(Run("expect forward /Player/Camera ~= 0.866025,-0.5,0\nexpect forward Player ~= 1,0,0\n"));
    // A wrong direction has to be reported, which shows that the passing checks above really
    // compare the vectors.
    EXPECT_NE(Error("expect forward Player ~= 0,0,1\n"), "");
}

TEST_F(ScriptTest, TouchesAndKeysReachTheInputModel) {
    // No frame follows, so the touch can be seen in its first phase.
    Run("touch down 3 100 50\n");
    ASSERT_EQ(engine_->input().touches.size(), 1u);
    EXPECT_EQ(engine_->input().touches[0].phase, TouchPhase::Began);
    Run("frames 1\ntouch move 3 120 50\n");
    EXPECT_EQ(engine_->input().touches[0].phase, TouchPhase::Moved);
    // The delta is the way moved since the last position, 120 - 100 along x.
    EXPECT_EQ(engine_->input().touches[0].deltaPosition, Vector2(20, 0));
    Run("touch up 3\nkey down W\n");
    // This finger began in an earlier frame, so lifting it shows as Ended at once.
    EXPECT_EQ(engine_->input().touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(engine_->input().keysDown.count("W"));
    Run("frames 1\n");
    EXPECT_TRUE(engine_->input().touches.empty());
    // After one more frame the key is still held but no longer counts as just pressed, and the
    // ended touch is gone.
    EXPECT_TRUE(engine_->input().keys.count("W"));
    EXPECT_FALSE(engine_->input().keysDown.count("W"));
}

TEST_F(ScriptTest, AQuickTapBeginsInOneFrameAndEndsInTheNext) {
    // Both events arrive before any frame. If the lift took effect at once, the game would never
    // see the touch begin, so the end is held back for one frame.
    Run("touch down 5 100 100\ntouch up 5\n");
    ASSERT_EQ(engine_->input().touches.size(), 1u);
    EXPECT_EQ(engine_->input().touches[0].phase, TouchPhase::Began);
    Run("frames 1\n");
    ASSERT_EQ(engine_->input().touches.size(), 1u);
    EXPECT_EQ(engine_->input().touches[0].phase, TouchPhase::Ended);
    Run("frames 1\n");
    EXPECT_TRUE(engine_->input().touches.empty());
}

TEST_F(ScriptTest, ErrorsNameTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\nfly away\n", "t.txt:2: unknown command 'fly' (see --help)"},
        {"frames x\n", "t.txt:1: expected a frame count (a whole number of 0 or more that fits an int)"},
        {"expect field Internal Counter.count === 2\n", "t.txt:1: unknown comparison '==='"},
        {"\n\nexpect field Internal Counter.count == 99\n", "t.txt:3: expected == 99, got 0"},
        {"expect text Nobody == x\n", "t.txt:1: no object 'Nobody'"},
        {"expect field Internal Counter.nothing == 1\n", "t.txt:1: component 'Counter' has no field 'nothing'"},
        {"call Internal Counter.Fly\n", "t.txt:1: component 'Counter' has no operation 'Fly'"},
        {"call Internal Counter.Rename\n", "t.txt:1: operation 'Counter.Rename' takes a string"},
        {"until field Internal Counter.count == 99 max 3\n", "t.txt:1: still 3 after 3 frames"},
        {"print \"unterminated\n", "t.txt:1: unterminated quoted word"},
        {"expect wobble Internal == 1\n", "t.txt:1: unknown query 'wobble'"},
    };
    // The cases share one engine and depend on their order. "got 0" holds because no earlier
    // script ran a frame, even the one that starts with "frames 1", and "still 3" because the
    // count then rises by exactly three.
    for (const Case& c : cases) EXPECT_EQ(Error(c.script), c.message) << c.script;
}

// Numbers that are out of range, not finite or followed by junk are mistakes of their line, never
// a wrapped or saturated value that then runs for ever or stores something else.
TEST_F(ScriptTest, NumbersAreReadStrictly) {
    struct Case {
        const char* script;
        const char* message;
    };
    // Several values sit just past a limit: 2147483648 is one more than an int holds, and
    // 4294967296 would wrap to 0 in 32 bits and pass for a real finger or scene.
    const Case cases[] = {
        {"frames 99999999999999999999\n", "t.txt:1: expected a frame count"},
        {"frames 1e30\n", "t.txt:1: expected a frame count"},
        {"frames 3x\n", "t.txt:1: expected a frame count"},
        {"frames -1\n", "t.txt:1: expected a frame count (a whole number of 0 or more"},
        {"until frame == 5 max 2147483648\n", "t.txt:1: expected a frame count"},
        {"set pref int k 99999999999\n", "t.txt:1: expected an int"},
        {"set pref int k 2.5\n", "t.txt:1: expected an int"},
        {"set pref float k nan\n", "t.txt:1: expected a number"},
        {"set pref float k 1e39\n", "t.txt:1: expected a number"},
        {"touch down 1 inf 5\n", "t.txt:1: expected a number for X"},
        {"touch down 4294967296 1 5\n", "t.txt:1: expected the finger id"},
        {"place 0 0x10 0\n", "t.txt:1: expected a number for the position"},
        {"seed -1\n", "t.txt:1: expected a seed"},
        {"load 4294967296\n", "t.txt:1: scene 4294967296 is not in the build list (0 scenes)"},
        {"call Internal Counter.Bump 1\ncall Internal Counter.Rename 1e999\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::string error = Error(c.script);
        // An empty message marks the script that must succeed: 1e999 is too large for a number,
        // but Rename takes a string and gets the word as written.
        if (*c.message == 0) {
            EXPECT_EQ(error, "") << "a word that is no number is a string argument";
            continue;
        }
        // Searching backwards from position 0 can match only at the start, so the message may go
        // on after the part given.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    EXPECT_FALSE(prefs_.HasKey("k")) << "nothing was stored";
    // The lowest int is accepted and comes back unchanged, so the strict reading does not cut off
    // the edge of the range.
    EXPECT_EQ(Run("set pref int k -2147483648\nprint pref int k\n"), "t.txt:2: pref int k = -2147483648\n");
}

// Frames go through the runner's frame source: a window draws them and can take a picture.
TEST_F(ScriptTest, FramesAndPicturesGoThroughTheFrameSource) {
    struct Recorder : ScriptFrames {
        std::vector<std::string> calls;
        // A frame source has to run the engine's frame itself and then call BeginFrame, which
        // makes way for the next frame's input.
        void Advance(Engine& engine, float dt) override {
            calls.push_back("frame");
            engine.Frame(dt);
            engine.input().BeginFrame();
        }
        // Taking a picture runs a frame of its own first, so the script reaches frame 3 after
        // asking for only two.
        bool Screenshot(Engine& engine, float dt, const std::string& file, std::string*) override {
            Advance(engine, dt);
            calls.push_back("picture " + file);
            return true;
        }
    } frames;
    std::ostringstream out;
    ScriptRunner runner(*engine_, 1.0f / 60.0f, out, &frames);
    runner.Run("frames 2\nscreenshot a.png\nexpect frame == 3\n", "t.txt");
    EXPECT_EQ(frames.calls, (std::vector<std::string>{"frame", "frame", "frame", "picture a.png"}));
    EXPECT_EQ(runner.framesRun(), 3);
    // Without a window there is no picture to take.
    EXPECT_EQ(Error("screenshot a.png\n"), "t.txt:1: screenshot needs a window: run the script without --headless");
}

TEST_F(ScriptTest, AScriptEndsQuietlyWhenTheGameQuits) {
    struct Closing : ScriptFrames {
        int left = 3;
        void Advance(Engine& engine, float dt) override {
            engine.Frame(dt);
            // The script spends two frames on "frames 2" and quits in the first one of the wait.
            if (--left == 0) engine.Quit();  // the player closed the window
        }
    } frames;
    std::ostringstream out;
    ScriptRunner runner(*engine_, 1.0f / 60.0f, out, &frames);
    // Neither the wait nor the last line can be met, so a script that went on after the quit would
    // throw.
    EXPECT_NO_THROW(runner.Run("frames 2\nuntil frame == 99\nexpect frame == 99\n", "t.txt"));
    EXPECT_EQ(runner.framesRun(), 3);
}

TEST_F(ScriptTest, ABadLineStopsTheScriptBeforeAnythingRuns) {
    EXPECT_NE(Error("call Internal Counter.Bump\nnonsense\n"), "");
    // The first line is valid and would have made the count 10. A count of 0 shows that the whole
    // script is checked before its first command runs.
    EXPECT_EQ(engine_->activeScene()->Find("Internal")->GetComponent<Counter>()->count, 0);
}

// The executable: a script over a shipped scene, and failures as exit codes.
int RunBinary(const std::string& args, std::string* output) {
    // Error output is joined to normal output so that the tests can search both in one string.
    std::string cmd = std::string(DUSK_BIN_DIR) + "/duskhouse " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) *output += buf;
    // The output is read to its end before this waits for the program, so a full pipe cannot block
    // it. WEXITSTATUS then takes the exit code out of the status.
    int status = pclose(p);
    return WEXITSTATUS(status);
}

TEST(HeadlessRunner, RunsScriptsAndReportsFailures) {
    // The process id gives each run its own folder, which is removed at the end.
    std::string dir = testing::TempDir() + "duskhouse-runner-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::string script = dir + "/runner.txt", prefs = dir + "/runner-prefs.txt";
    std::remove(prefs.c_str());
    // The stream is a temporary, so the file is closed by the end of this statement and is
    // complete when the program starts. The sixth line of the script is wrong on purpose.
    std::ofstream(script) << "expect scene == 0\nset pref int skevan_rated 1\nload 2\nexpect scene == 2\n"
                             "expect frame == 1\nexpect active Internal == nope\n";
    std::string out;
    // A script that fails gives exit code 1. Runs that cannot start, because of a bad scene number
    // or a missing argument, give 2 below.
    EXPECT_EQ(RunBinary("--headless --script " + script + " --prefs " + prefs, &out), 1);
    EXPECT_NE(out.find("runner.txt:6: expected == nope, got true"), std::string::npos) << out;
    // Replacing the scene saved the store.
    PrefsStore saved(prefs);
    EXPECT_EQ(saved.GetInt("skevan_rated"), 1);

    // RunBinary appends to the string, so it is cleared before each run, or an old message could
    // satisfy the next search.
    out.clear();
    EXPECT_EQ(RunBinary("--headless --frames 5 --scene 9 --prefs " + prefs, &out), 2);
    EXPECT_NE(out.find("scene 9 is not in the build list"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(RunBinary("--headless --frames", &out), 2);
    EXPECT_NE(out.find("--frames needs a frame count"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(RunBinary("--help", &out), 0);
    EXPECT_NE(out.find("expect QUERY OP VALUE"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
