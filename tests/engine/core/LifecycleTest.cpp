// The main loop: lifecycle order, fixed-step accumulation, the clock, routines and the seeded random.

#include <gtest/gtest.h>

#include "CoreTestTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"

namespace {

using namespace engine;
using coretest::CodeScene;
using coretest::CountOf;
using coretest::EventsOf;
using coretest::Log;
using coretest::Recorder;
using Events = std::vector<std::string>;

// Logs the system hooks between the components' calls.
struct LogSystem : EngineSystem {
    void FixedStep(Scene&, float) override { Log().push_back("system.FixedStep"); }
    void AnimationStep(Scene&, float) override { Log().push_back("system.AnimationStep"); }
    void LateStep(Scene&, float) override { Log().push_back("system.LateStep"); }
    void Draw(Scene&) override { Log().push_back("system.Draw"); }
};

// Destroyed as the frame ends, so its OnDestroy marks where deferred destroys run.
struct Doomed : Recorder {
    using Recorder::Recorder;
    void Update() override {
        Recorder::Update();
        scene().Destroy(this);
    }
};

Routine LogEveryFrame(std::string label) {
    for (;;) {
        Log().push_back(label + ".Routine");
        co_await NextFrame{};
    }
}

TEST(Lifecycle, AwakeInSceneOrderThenStartsThenTheFrameOrder) {
    Log().clear();
    Engine engine{EngineConfig{}};
    coretest::RegisterCoreTestTypes(engine.types());
    engine.AddSystem(std::make_unique<LogSystem>());
    Scene& scene = engine.NewEmptyScene("order");
    LoadSceneText(scene, R"(
objects:
  - name: First
    components:
      - Recorder: {label: a}
    children:
      - name: Inner
        components:
          - Recorder: {label: b}
  - name: Second
    components:
      - Recorder: {label: c}
)",
                  "order.yaml", {}, engine.types());
    EXPECT_TRUE(Log().empty()) << "nothing runs before the scene starts";
    engine.StartScene();
    EXPECT_EQ(Log(), (Events{"a.Awake", "b.Awake", "c.Awake"}));

    Log().clear();
    GameObject* second = scene.Find("Second");
    second->AddComponent<Doomed>("d");
    engine.StartRoutine(LogEveryFrame("r"));
    Log().clear();  // the routine's first step runs as it starts, and the Awake of d
    engine.Frame(0.025f);  // one fixed step
    EXPECT_EQ(Log(), (Events{"a.Start", "b.Start", "c.Start", "d.Start",
                             "a.FixedUpdate", "b.FixedUpdate", "c.FixedUpdate", "d.FixedUpdate", "system.FixedStep",
                             "r.Routine",
                             "a.Update", "b.Update", "c.Update", "d.Update",
                             "system.AnimationStep",
                             "a.LateUpdate", "b.LateUpdate", "c.LateUpdate",
                             "system.LateStep",
                             "d.OnDestroy",
                             "system.Draw"}));

    // Later frames: no more Starts, and no fixed step while the accumulator is below one.
    Log().clear();
    engine.Frame(0.01f);
    EXPECT_EQ(Log(), (Events{"r.Routine", "a.Update", "b.Update", "c.Update", "system.AnimationStep", "a.LateUpdate",
                             "b.LateUpdate", "c.LateUpdate", "system.LateStep", "system.Draw"}));
}

// Adds a Recorder to its own object during its first Update, as the door registry does at start-up.
struct Spawner : Component {
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        Log().push_back("spawner.Adds");
        gameObject().AddComponent<Recorder>("late");
    }
};

struct AwakeSpawner : Component {
    void Awake() override {
        Log().push_back("awakeSpawner.Awake");
        gameObject().AddComponent<Recorder>("fromAwake");
    }
};

TEST(Lifecycle, ComponentsAddedAtRunTimeAwakeAtOnceAndStartBeforeTheirFirstUpdate) {
    CodeScene f;
    GameObject* o = f.scene.CreateGameObject("Host");
    o->AddComponent<Spawner>();
    f.AddRecorder(o, "host");
    f.engine.StartScene();
    f.engine.Frame(0.001f);
    // Awake at once, no Update in the frame it was added, LateUpdate only after Start.
    EXPECT_EQ(EventsOf("late"), (Events{"Awake"}));
    f.engine.Frame(0.001f);
    f.engine.Frame(0.001f);
    EXPECT_EQ(EventsOf("late"), (Events{"Awake", "Start", "Update", "LateUpdate", "Update", "LateUpdate"}));

    // Added by an Awake while the scene starts: woken right then, and part of the first frame.
    CodeScene g;
    GameObject* h = g.scene.CreateGameObject("Host");
    h->AddComponent<AwakeSpawner>();
    g.AddRecorder(h, "after");
    g.engine.StartScene();
    EXPECT_EQ(Log(), (Events{"awakeSpawner.Awake", "fromAwake.Awake", "after.Awake"}));
    g.engine.Frame(0.001f);
    EXPECT_EQ(EventsOf("fromAwake"), (Events{"Awake", "Start", "Update", "LateUpdate"}));
}

TEST(Lifecycle, InactiveObjectsAndDisabledComponentsGetNoCalls) {
    CodeScene f;
    GameObject* parent = f.scene.CreateGameObject("Parent");
    GameObject* child = f.scene.CreateGameObject("Child", &parent->transform());
    f.AddRecorder(child, "child");
    GameObject* other = f.scene.CreateGameObject("Other");
    Recorder* disabled = f.AddRecorder(other, "disabled");
    disabled->enabled = false;
    parent->SetActive(false);

    f.engine.StartScene();
    for (int i = 0; i < 3; ++i) f.engine.Frame(0.03f);
    EXPECT_TRUE(EventsOf("child").empty());
    // A disabled component is still woken (it belongs to an active object) but never started.
    EXPECT_EQ(EventsOf("disabled"), (Events{"Awake"}));

    // Activating the parent wakes the child at once; enabling starts the other before its next Update.
    Log().clear();
    parent->SetActive(true);
    disabled->enabled = true;
    EXPECT_EQ(Log(), (Events{"child.Awake"}));
    f.engine.Frame(0.001f);
    EXPECT_EQ(EventsOf("child"), (Events{"Awake", "Start", "Update", "LateUpdate"}));
    EXPECT_EQ(EventsOf("disabled"), (Events{"Start", "Update", "LateUpdate"}));

    // Switched off again: calls stop, and Start does not run a second time when back on.
    Log().clear();
    parent->SetActive(false);
    disabled->enabled = false;
    f.engine.Frame(0.03f);
    EXPECT_TRUE(Log().empty());
    parent->SetActive(true);
    disabled->enabled = true;
    f.engine.Frame(0.001f);
    EXPECT_EQ(CountOf("child.Start"), 0);
    EXPECT_EQ(CountOf("child.Awake"), 0);
    EXPECT_EQ(CountOf("disabled.Start"), 0);
    EXPECT_EQ(CountOf("child.Update"), 1);
}

// ---- Fixed steps --------------------------------------------------------------------------------

TEST(FixedStep, StepsFollowTheAccumulatedFrameTime) {
    CodeScene f;
    Recorder* r = f.AddRecorder(f.scene.CreateGameObject("Clock"), "clock");
    f.engine.StartScene();
    ASSERT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    // 0.033 s frames against a 0.02 s step: after frame k, floor(k * 1.65) steps in all. The remainders
    // stay well away from a step boundary, so float rounding cannot move a step to another frame.
    const int expected[] = {1, 2, 1, 2, 2, 1, 2, 2, 1, 2};
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k + 1);
        Log().clear();
        f.engine.Frame(0.033f);
        EXPECT_EQ(CountOf("clock.FixedUpdate"), expected[k]);
        EXPECT_FLOAT_EQ(r->lastFixedDelta, 0.02f) << "deltaTime inside FixedUpdate is the fixed step";
        EXPECT_FLOAT_EQ(Time::deltaTime(), 0.033f);
    }
}

TEST(FixedStep, ASlowFrameIsCappedAndItsBacklogDropped) {
    CodeScene f;
    f.AddRecorder(f.scene.CreateGameObject("Clock"), "clock");
    f.engine.StartScene();
    const int cap = f.engine.config().maxFixedStepsPerFrame;
    ASSERT_GT(cap, 1);
    f.engine.Frame(1.0f);  // fifty steps' worth
    EXPECT_EQ(CountOf("clock.FixedUpdate"), cap);
    Log().clear();
    // Without the drop, the next frames would keep paying for the slow one.
    f.engine.Frame(0.01f);
    EXPECT_EQ(CountOf("clock.FixedUpdate"), 0);
    f.engine.Frame(0.011f);
    EXPECT_EQ(CountOf("clock.FixedUpdate"), 1);
}

TEST(FixedStep, StepLengthComesFromTheConfig) {
    Log().clear();
    EngineConfig config;
    config.fixedDeltaTime = 0.25f;
    Engine engine(config);
    coretest::RegisterCoreTestTypes(engine.types());
    Scene& scene = engine.NewEmptyScene();
    scene.CreateGameObject("Clock")->AddComponent<Recorder>("clock");
    engine.StartScene();
    for (int i = 0; i < 4; ++i) engine.Frame(0.375f);  // 1.5 s: six steps
    EXPECT_EQ(CountOf("clock.FixedUpdate"), 6);
}

// ---- Clock --------------------------------------------------------------------------------------

TEST(Clock, RunsOnAcrossSceneChanges) {
    CodeScene f;
    f.engine.StartScene();
    f.engine.Frame(0.25f);
    f.engine.Frame(0.5f);
    EXPECT_DOUBLE_EQ(Time::timeAsDouble(), 0.75);
    EXPECT_EQ(Time::frameCount(), 2);
    f.engine.NewEmptyScene("next");
    f.engine.StartScene();
    f.engine.Frame(0.25f);
    EXPECT_DOUBLE_EQ(Time::timeAsDouble(), 1.0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.25f);
}

// ---- Routines -----------------------------------------------------------------------------------

Routine WaitFrames(std::vector<long>* seen) {
    seen->push_back(Time::frameCount());
    co_await NextFrame{};
    seen->push_back(Time::frameCount());
    co_await NextFrame{};
    seen->push_back(Time::frameCount());
}

Routine WaitThenMark(float seconds, std::vector<double>* marks) {
    co_await WaitSeconds{seconds};
    marks->push_back(Time::timeAsDouble());
    co_await WaitSeconds{seconds};
    marks->push_back(Time::timeAsDouble());
}

Routine WaitForFlag(const bool* flag, long* resumedAt) {
    co_await WaitUntil{[flag] { return *flag; }};
    *resumedAt = Time::frameCount();
}

TEST(Routines, NextFrameResumesOnceAFrameBeforeUpdate) {
    CodeScene f;
    f.engine.StartScene();
    f.engine.Frame(0.01f);
    std::vector<long> seen;
    f.engine.StartRoutine(WaitFrames(&seen));
    EXPECT_EQ(seen, (std::vector<long>{1})) << "runs to its first wait at once";
    for (int i = 0; i < 4; ++i) f.engine.Frame(0.01f);
    EXPECT_EQ(seen, (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(f.engine.routines().count(), 0u);
}

TEST(Routines, WaitSecondsFollowsTheGameClock) {
    CodeScene f;
    f.engine.StartScene();
    std::vector<double> marks;
    f.engine.StartRoutine(WaitThenMark(1.0f, &marks));
    for (int i = 0; i < 3; ++i) f.engine.Frame(0.25f);
    EXPECT_TRUE(marks.empty());
    f.engine.Frame(0.25f);
    EXPECT_EQ(marks, (std::vector<double>{1.0}));
    for (int i = 0; i < 6; ++i) f.engine.Frame(0.25f);
    EXPECT_EQ(marks, (std::vector<double>{1.0, 2.0}));
}

TEST(Routines, WaitUntilChecksOnceAFrame) {
    CodeScene f;
    f.engine.StartScene();
    bool flag = false;
    long resumedAt = -1;
    f.engine.StartRoutine(WaitForFlag(&flag, &resumedAt));
    f.engine.Frame(0.01f);
    f.engine.Frame(0.01f);
    EXPECT_EQ(resumedAt, -1);
    flag = true;
    f.engine.Frame(0.01f);
    EXPECT_EQ(resumedAt, 3);
}

TEST(Routines, StopWhenTheirOwnerIsDestroyedOrTheSceneIsReplaced) {
    CodeScene f;
    GameObject* o = f.scene.CreateGameObject("Owner");
    Recorder* owner = f.AddRecorder(o, "owner");
    f.engine.StartScene();
    std::vector<long> seen;
    f.engine.StartRoutine(WaitFrames(&seen), owner);
    f.scene.Destroy(owner);
    f.engine.Frame(0.01f);  // the owner dies at this frame's end
    f.engine.Frame(0.01f);
    f.engine.Frame(0.01f);
    // Frame 1 still resumed it (the owner was alive before the frame ended); nothing after.
    EXPECT_EQ(seen, (std::vector<long>{0, 1}));

    f.engine.StartRoutine(LogEveryFrame("orphan"));
    f.engine.NewEmptyScene("next");
    Log().clear();
    f.engine.Frame(0.01f);
    EXPECT_EQ(CountOf("orphan.Routine"), 0);
}

// ---- Random -------------------------------------------------------------------------------------

std::vector<float> Draws() {
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) out.push_back(Random::Range(-3.0f, 7.0f));
    for (int i = 0; i < 20; ++i) out.push_back(static_cast<float>(Random::Range(0, 4)));
    return out;
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    EngineConfig config;
    config.seed = 42;
    std::vector<float> first, second, reseeded, other;
    {
        Engine engine(config);
        first = Draws();
        Random::InitState(42);
        reseeded = Draws();
    }
    {
        Engine engine(config);
        second = Draws();
    }
    {
        config.seed = 43;
        Engine engine(config);
        other = Draws();
    }
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, reseeded);
    EXPECT_NE(first, other);
}

TEST(Random, RangesStayWithinTheirBounds) {
    Engine engine{EngineConfig{}};
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        float f = Random::Range(2.0f, 2.5f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 2.5f);
        int n = Random::Range(3, 6);  // max is excluded
        EXPECT_GE(n, 3);
        EXPECT_LT(n, 6);
        sawMin = sawMin || n == 3;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

}  // namespace
