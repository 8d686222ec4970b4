/*
 * Checks the animation system from key sampling and controller loading up to whole scenes driven
 * frame by frame. Most controllers are short YAML texts given to an Animator, which a test steps
 * either directly with Advance or through engine.Frame after StartScene. Clip events call
 * operations by name on the object's components, and EventLog writes them down in order, so a test
 * can compare both the pose and the event history with what the clip's times predict. Several
 * tests repeat a clip with very long frames, because events must neither be lost nor repeated
 * however far one step reaches.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/animation/Animation.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Records the animation events that reach its object, with the time and pose they came at.
struct EventLog : Component {
    struct Entry {
        std::string name;
        float stateTime;
        Value argument;
    };
    std::vector<Entry> entries;
    // Cleared by the camera test, which wants the Animator to run on past its pause event.
    bool disableOnPause = true;

    Animator* animator() const { return GetComponent<Animator>(); }
    // An entry gets state time -1 when the object has no Animator, and an empty Value when the
    // operation takes no argument.
    void Record(const std::string& n, const Value& v = {}) {
        entries.push_back({n, animator() ? animator()->stateTime() : -1, v});
    }
    // Door contract: the open end holds the door by switching the Animator off.
    void PauseDoorAnimation() {
        Record("PauseDoorAnimation");
        // This runs inside the Animator's own step, so the step has to notice that it was switched
        // off and stop at the event's time.
        if (disableOnPause) animator()->enabled = false;
    }
    void CloseDoorAnimationState() { Record("CloseDoorAnimationState"); }
    void Hit(int n) { Record("Hit", n); }
    void Mark() { Record("Mark"); }
    // Tin-can contract: landing, then the end switches the Animator off.
    void TriggerNukrito() { Record("TriggerNukrito"); }
    void TriggerPauseAnimation() {
        Record("TriggerPauseAnimation");
        animator()->enabled = false;
    }
    int Count(const std::string& n) const {
        int c = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (auto& e : entries) c += e.name == n;
        return c;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& e : entries) out.push_back(e.name);
        return out;
    }
    // These strings are what a clip's "function" entry must name. Hit is the one operation here
    // with a parameter, so its event arguments have to convert to int.
    static void Describe(TypeBuilder<EventLog>& t) {
        t.Op("PauseDoorAnimation", &EventLog::PauseDoorAnimation);
        t.Op("CloseDoorAnimationState", &EventLog::CloseDoorAnimationState);
        t.Op("Hit", &EventLog::Hit);
        t.Op("Mark", &EventLog::Mark);
        t.Op("TriggerNukrito", &EventLog::TriggerNukrito);
        t.Op("TriggerPauseAnimation", &EventLog::TriggerPauseAnimation);
    }
};

// A component with animatable float properties, as a light or an image has.
struct Glow : Component {
    float intensity = 1;
    Color color{1, 1, 1, 1};
    // Tracks address these names after the component's, as in Glow.intensity. Glow.color.a goes
    // one step further, to a single channel of the field.
    static void Describe(TypeBuilder<Glow>& t) {
        t.Field("intensity", &Glow::intensity);
        t.Field("color", &Glow::color);
    }
};

const std::string kRoot = DUSK_SOURCE_ROOT;
const std::string kFolder = kRoot + "/data/animation";

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& r = engine.types();
        RegisterAnimationTypes(r);
        RegisterAnimationTypes(r);  // twice is harmless
        r.Register<EventLog>("EventLog");
        r.Register<Glow>("Glow");
        InstallAnimation(engine);
        scene = &engine.NewEmptyScene();
    }
    // An object with an Animator on the given controller text, and an event log.
    GameObject* Animated(const std::string& controllerText, const std::string& name = "Thing") {
        GameObject* o = scene->CreateGameObject(name);
        auto* a = o->AddComponent<Animator>();
        a->runtimeAnimatorController = AnimatorController::LoadText(controllerText, name + ".yaml", kFolder);
        o->AddComponent<EventLog>();
        return o;
    }
    // Takes whole frames until the time is used up, so it can overshoot: 3 seconds at a dt of 4 is
    // one frame of 4 seconds. The small margin keeps a rounding shortfall in t from adding an
    // extra frame, so 0.3 at 0.1 gives three.
    void Run(float seconds, float dt = 1 / 60.0f) {
        for (float t = 0; t < seconds - 1e-6f; t += dt) engine.Frame(dt);
    }

    Engine engine{EngineConfig{kRoot}};
    Scene* scene = nullptr;
};

const char* kEventsClip = R"(
parameters: {Go: trigger}
clips:
  C:
    length: 1.0
    tracks:
      - {property: position, keys: [[0, 0, 0, 0], [1, 10, 0, 0]]}
    events:
      - {time: 0, function: Hit, argument: 0}
      - {time: 0.5, function: Hit, argument: 1}
      - {time: 1.0, function: Hit, argument: 2}
states:
  - {name: Wait}
  - {name: Play, clip: C}
transitions:
  - {from: Wait, to: Play, when: [Go]}
)";

}  // namespace

TEST(AnimationTrackTest, SamplesEachInterpolation) {
    struct Case {
        Interpolation interp;
        float t;
        float expected;
    };
    // Linear between keys: 2 + 8 * 0.25 = 4 at 0.25 and 10 - 6 * 0.5 = 7 at 1.5. Times outside the
    // keys take the nearest end, 2 or 4. Smooth eases by 3t^2 - 2t^3, which is 0.1875 - 0.03125 =
    // 0.15625 at 0.25. Constant holds a key until the next one's time and already has the new
    // value exactly there.
    const Case cases[] = {
        {Interpolation::Linear, -1.0f, 2.0f},
        {Interpolation::Linear, 0.0f, 2.0f},
        {Interpolation::Linear, 0.25f, 4.0f},
        {Interpolation::Linear, 1.0f, 10.0f},
        {Interpolation::Linear, 1.5f, 7.0f},
        {Interpolation::Linear, 9.0f, 4.0f},
        {Interpolation::Smooth, 0.25f, 2.0f + 8.0f * 0.15625f},
        {Interpolation::Smooth, 0.5f, 6.0f},
        {Interpolation::Constant, 0.99f, 2.0f},
        {Interpolation::Constant, 1.0f, 10.0f},
        {Interpolation::Constant, 1.7f, 10.0f},
    };
    for (const Case& c : cases) {
        AnimationTrack track;
        track.interpolation = c.interp;
        track.keys = {{0, {2, 0, 0}}, {1, {10, 0, 0}}, {2, {4, 0, 0}}};
        EXPECT_NEAR(track.Sample(c.t).x, c.expected, 1e-4f)
            << "interp " << static_cast<int>(c.interp) << " t " << c.t;
    }
}

TEST(AnimatorControllerLoadTest, ReportsFileAndLineOfMistakes) {
    struct Case {
        const char* text;
        const char* message;
        int line;
    };
    const Case cases[] = {
        {"states:\n  - {name: A, clip: Missing}\n", "unknown clip 'Missing'", 2},
        {"parameters: {Go: trigger}\nstates:\n  - {name: A}\ntransitions:\n  - {from: A, to: A, when: "
         "[Stop]}\n",
         "unknown parameter 'Stop'", 5},
        {"states:\n  - {name: A}\ntransitions:\n  - {from: A, to: B}\n", "unknown state 'B'", 4},
        {"clips:\n  C:\n    tracks:\n      - {property: scale, keys: [[0, 1, 1, 1]]}\nstates:\n  - {name: "
         "A}\n",
         "property 'scale'", 4},
        {"clips:\n  C:\n    tracks:\n      - property: position\n        keys: [[1, 0, 0, 0], [0, 1, 1, 1]]\n"
         "states:\n  - {name: A}\n",
         "keys must be in time order", 5},
        {"clips:\n  C:\n    tracks:\n      - {property: Light.intensity, keys: [[0, 1, 2]]}\nstates:\n  - "
         "{name: A}\n",
         "a key is [time, value]", 4},
        {"parameters: {Go: float}\nstates:\n  - {name: A}\n", "must be bool", 1},
        {"parameters: {Go: trigger}\nstates:\n  - {name: A}\ntransitions:\n  - {from: A, to: A, when: "
         "['!Go']}\n",
         "cannot be negated", 5},
        {"clips: {}\n", "at least one state", 1},
        {"states: [{name: A}\n", "", 2},
    };
    for (const Case& c : cases) {
        try {
            AnimatorController::LoadText(c.text, "bad.yaml", kFolder);
            // Reached when the loader returned without throwing. An exception other than LoadError
            // is not caught and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const LoadError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("bad.yaml:" + std::to_string(c.line)), std::string::npos) << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
        }
    }
}

TEST(AnimatorControllerLoadTest, EveryShippedControllerLoads) {
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(kFolder)) {
        if (entry.path().extension() != ".yaml") continue;
        ++files;
        EXPECT_NO_THROW(AnimatorController::LoadFile(entry.path().string())) << entry.path();
    }
    // Without this a folder with no controllers in it would pass, as the loop would check nothing.
    EXPECT_GT(files, 0);
}

TEST_F(AnimationTest, EventsFireOnceAtTheirTimeWhateverTheFrameLength) {
    // The same clip stepped finely, coarsely and in one frame longer than the clip: each event once,
    // in order, with the clip at that moment.
    for (float dt : {0.01f, 0.3f, 5.0f}) {
        GameObject* o = Animated(kEventsClip);
        auto* a = o->GetComponent<Animator>();
        auto* log = o->GetComponent<EventLog>();
        a->SetTrigger("Go");
        // Steps to the end of the clip; the limit of 1000 keeps a clock that stands still from
        // hanging the test. At dt 5 a single Advance has to use the trigger, enter Play and fire
        // all three events.
        for (int i = 0; i < 1000 && a->stateTime() < 1.0f; ++i) a->Advance(dt);
        // Two more steps past the end, where the last event must not fire again.
        a->Advance(dt);
        a->Advance(dt);
        // An assertion, because the loop below reads three entries by index.
        ASSERT_EQ(log->entries.size(), 3u) << "dt " << dt;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(log->entries[static_cast<size_t>(i)].argument.AsInt(), i) << "dt " << dt;
        EXPECT_NEAR(o->transform().localPosition().x, 10.0f, 1e-4f);
    }
}

TEST_F(AnimationTest, EventsComeInTheFrameThatReachesThem) {
    GameObject* o = Animated(kEventsClip);
    auto* log = o->GetComponent<EventLog>();
    engine.StartScene();
    o->GetComponent<Animator>()->SetTrigger("Go");
    std::vector<int> framesSeen;
    for (int frame = 1; frame <= 12; ++frame) {
        size_t before = log->entries.size();
        engine.Frame(0.1f);
        // A frame number is added once per event, so two events in one frame would show as a
        // repeated number.
        for (size_t i = before; i < log->entries.size(); ++i) framesSeen.push_back(frame);
    }
    // Time 0 in the first frame, 0.5 in the fifth (0.4 -> 0.5), 1.0 in the tenth.
    EXPECT_EQ(framesSeen, (std::vector<int>{1, 5, 10}));
}

TEST_F(AnimationTest, AnEventWithAnArgumentItsOperationCannotTakeNamesItself) {
    GameObject* o = Animated(R"(
clips:
  C: {length: 1, events: [{time: 0.5, function: Hit, argument: door}]}
states: [{name: S, clip: C}]
)", "Panel");
    auto* a = o->GetComponent<Animator>();
    try {
        // One step crosses 0.5, so the failing conversion of "door" to int surfaces from Advance
        // itself.
        a->Advance(1.0f);
        ADD_FAILURE() << "a string reached an int operation";
    } catch (const ValueError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("Hit"), std::string::npos) << m;
        // The quotes matter: a bare C could match some other part of the message.
        EXPECT_NE(m.find("'C'"), std::string::npos) << m;
        EXPECT_NE(m.find("Panel"), std::string::npos) << m;
    }
}

TEST_F(AnimationTest, LoopingClipFiresItsEventsEveryLap) {
    GameObject* o = Animated(R"(
clips:
  L: {length: 1.0, loop: true, events: [{time: 0.5, function: Mark}]}
states: [{name: S, clip: L}]
)");
    auto* a = o->GetComponent<Animator>();
    for (int i = 0; i < 10; ++i) a->Advance(0.25f);  // 2.5 laps: 0.5, 1.5, 2.5
    EXPECT_EQ(o->GetComponent<EventLog>()->Count("Mark"), 3);
    // Goes from 2.5 to 4.5 and meets the marks at 3.5 and 4.5, for 5 in all. The mark at 2.5 fired
    // when the step before landed on it, so a step leaves out its starting time and includes its
    // end. The state time is counted within the lap, hence 0.5 and not 4.5.
    a->Advance(2.0f);  // one long frame over two more laps
    EXPECT_EQ(o->GetComponent<EventLog>()->Count("Mark"), 5);
    EXPECT_NEAR(a->stateTime(), 0.5f, 1e-4f);
}

TEST_F(AnimationTest, TriggersWaitUntilATransitionUsesThem) {
    GameObject* o = Animated(kEventsClip);
    auto* a = o->GetComponent<Animator>();
    a->SetTrigger("Go");
    a->SetTrigger("Go");  // setting twice is still one trigger
    EXPECT_TRUE(a->IsTriggerSet("Go"));
    // One step both takes the transition and clears the trigger that allowed it.
    a->Advance(0.1f);
    EXPECT_EQ(a->currentStateName(), "Play");
    EXPECT_FALSE(a->IsTriggerSet("Go"));
    // Set while no transition can use it (Play has none): it stays set.
    a->SetTrigger("Go");
    a->Advance(0.1f);
    EXPECT_TRUE(a->IsTriggerSet("Go"));
    a->ResetTrigger("Go");
    EXPECT_FALSE(a->IsTriggerSet("Go"));
    // Unknown parameters are ignored.
    a->SetTrigger("Nope");
    a->SetBool("Nope", true);
    EXPECT_FALSE(a->IsTriggerSet("Nope"));
    EXPECT_FALSE(a->GetBool("Nope"));
}

TEST_F(AnimationTest, GhostControllerFollowsRunAndFight) {
    GameObject* ghost = scene->CreateGameObject("Ghost");
    GameObject* model = scene->CreateGameObject("Model", &ghost->transform());
    auto* a = ghost->AddComponent<Animator>();
    a->runtimeAnimatorController = AnimatorController::LoadFile(kFolder + "/ghost.yaml");
    struct Step {
        const char* action;
        const char* state;
    };
    // An empty action just lets 0.1 s pass. Fight interrupts Run and lasts through the next short
    // step; the 1.2 s wait then carries it past its end. The bool run stays set throughout, unlike
    // a trigger, which is why the ghost comes back to Run without being told again.
    const Step steps[] = {{"", "Idle"},  {"run", "Run"},  {"", "Run"},     {"Fight", "Fight"},
                          {"", "Fight"}, {"wait", "Run"}, {"!run", "Idle"}};
    for (const Step& s : steps) {
        std::string act = s.action;
        if (act == "run") a->SetBool("run", true);
        if (act == "!run") a->SetBool("run", false);
        if (act == "Fight") a->SetTrigger("Fight");
        // Fight ends in Idle, and with run still set Idle goes on to Run in the same step.
        a->Advance(act == "wait" ? 1.2f : 0.1f);
        EXPECT_EQ(a->currentStateName(), s.state) << "after " << act;
    }
    EXPECT_TRUE(a->GetBool("run") == false);
    // The clips move the child and leave the root to the navigation agent.
    EXPECT_EQ(ghost->transform().localPosition(), Vector3::zero());
    // Run gives way to Idle when this is false, so it has to be set before Play jumps to the state
    // directly.
    a->SetBool("run", true);
    a->Play("Run");
    a->Advance(0.3f);
    EXPECT_GT(model->transform().localPosition().y, 0.05f);
}

// Both vectors are given relative to the hinge at rest; the test turns them by the rest rotation
// before it compares.
struct DoorCase {
    const char* file;
    // World direction of the hinge's forward axis and its offset when fully open, for a hinge
    // standing at yaw 30 degrees at (1, 0, 2).
    Vector3 openForward;
    Vector3 openOffset;
};

class DoorControllerTest : public AnimationTest,
                           public ::testing::WithParamInterface<std::tuple<DoorCase, float>> {};

TEST_P(DoorControllerTest, OpensHoldsAndClosesAboutItsHinge) {
    const auto& [door, dt] = GetParam();
    GameObject* hinge = scene->CreateGameObject("Hinge");
    // A hinge away from the origin and already turned shows that the clips play on top of the pose
    // the object stood in. A controller that wrote absolute poses would throw the door to the
    // origin.
    hinge->transform().SetLocalPosition({1, 0, 2});
    Quaternion rest = Quaternion::Euler(0, 30, 0);
    hinge->transform().SetLocalRotation(rest);
    auto* anim = hinge->AddComponent<Animator>();
    auto* log = hinge->AddComponent<EventLog>();
    // The asset is asked for by its short name and comes back under a general type; a wrong type
    // turns into null here and stops the test at the next check.
    anim->runtimeAnimatorController = std::dynamic_pointer_cast<AnimatorController>(
        engine.types().LoadAsset("AnimatorController", door.file));
    ASSERT_TRUE(anim->runtimeAnimatorController);
    engine.StartScene();
    engine.Frame(dt);

    anim->SetTrigger("OpenDoor");
    // With a dt of 4 this is one frame, longer than the opening. The pause event must cut that
    // step short, or the door would run on into its closing within the same frame.
    Run(3.0f, dt);
    // Held open by the end-of-opening event, whatever the frame length.
    EXPECT_EQ(log->Names(), std::vector<std::string>{"PauseDoorAnimation"});
    EXPECT_FALSE(anim->enabled);
    ExpectNear(hinge->transform().forward(), rest * door.openForward, 2e-3f);
    ExpectNear(hinge->transform().localPosition(), Vector3(1, 0, 2) + rest * door.openOffset, 2e-3f);
    Vector3 heldForward = hinge->transform().forward();
    Run(1.0f, dt);
    // Far tighter than the checks above, because a disabled Animator should not touch the pose at
    // all.
    ExpectNear(hinge->transform().forward(), heldForward, 1e-6f);

    // Re-enabling runs on into the closing, from where it stood.
    anim->enabled = true;
    // A short frame even when dt is long, since a step of 4 s would finish the closing and leave
    // nothing off its rest pose to measure.
    engine.Frame(std::min(dt, 0.05f));
    // Angle and distance are added so that one check serves both the doors, which turn, and the
    // drawer, which slides.
    EXPECT_GT(Quaternion::Angle(hinge->transform().rotation(), rest) +
                  Vector3::Distance(hinge->transform().localPosition(), {1, 0, 2}),
              0.0f);
    Run(3.0f, dt);
    EXPECT_EQ(log->Names(), (std::vector<std::string>{"PauseDoorAnimation", "CloseDoorAnimationState"}));
    EXPECT_LT(Quaternion::Angle(hinge->transform().rotation(), rest), 0.05f);
    ExpectNear(hinge->transform().localPosition(), {1, 0, 2});
    // Being back in Closed is what lets the next OpenDoor trigger work.
    EXPECT_EQ(anim->currentStateName(), "Closed");

    // And it opens again.
    anim->SetTrigger("OpenDoor");
    Run(3.0f, dt);
    EXPECT_EQ(log->Count("PauseDoorAnimation"), 2);
}

// Four shapes at three frame lengths make twelve tests. Forward at rest is (0, 0, 1), so (-1, 0,
// 0) is a quarter turn. The drawer keeps its direction and moves 0.35 along it. The chest's
// 0.98481 and 0.17365 are the sine and cosine of 80 degrees, the angle its lid rises.
INSTANTIATE_TEST_SUITE_P(
    Doors, DoorControllerTest,
    ::testing::Combine(::testing::Values(DoorCase{"door", {-1, 0, 0}, {0, 0, 0}},       // turns left
                                         DoorCase{"door_right", {1, 0, 0}, {0, 0, 0}},  // turns right
                                         DoorCase{"drawer", {0, 0, 1}, {0, 0, 0.35f}},  // slides out
                                         DoorCase{"chest", {0, 0.98481f, 0.17365f}, {0, 0, 0}}),  // lid up
                       ::testing::Values(1 / 60.0f, 0.25f, 4.0f)));

TEST_F(AnimationTest, DisablingFreezesAndEnablingResumes) {
    GameObject* o = Animated(kEventsClip);
    auto* a = o->GetComponent<Animator>();
    engine.StartScene();
    a->SetTrigger("Go");
    Run(0.3f, 0.1f);
    float x = o->transform().localPosition().x;
    EXPECT_NEAR(x, 3.0f, 1e-3f);
    a->enabled = false;
    Run(0.5f, 0.1f);
    // Compared exactly, since a frozen Animator writes nothing.
    EXPECT_EQ(o->transform().localPosition().x, x);
    // An inactive object freezes as well.
    a->enabled = true;
    o->SetActive(false);
    Run(0.5f, 0.1f);
    EXPECT_EQ(o->transform().localPosition().x, x);
    o->SetActive(true);
    // The clip goes on from 0.3 to 0.5, so x is 5. The two half-second breaks are not made up for;
    // if they were, the clip would have reached its end at 10.
    Run(0.2f, 0.1f);
    EXPECT_NEAR(o->transform().localPosition().x, 5.0f, 1e-3f);
    EXPECT_EQ(o->GetComponent<EventLog>()->Count("Hit"), 2);  // 0 and 0.5, each once
}

TEST_F(AnimationTest, ReplacingTheControllerStartsTheNewOne) {
    GameObject* o = Animated(kEventsClip);
    auto* a = o->GetComponent<Animator>();
    a->SetTrigger("Go");
    // Enters Play and reaches 0.5 in one step, which fires the Hit events at 0 and 0.5.
    a->Advance(0.5f);
    EXPECT_EQ(a->currentStateName(), "Play");
    a->runtimeAnimatorController = AnimatorController::LoadText(R"(
parameters: {open: bool, Go: trigger}
clips:
  Up: {length: 1, tracks: [{property: position, keys: [[0, 0, 0, 0], [1, 0, 4, 0]]}]}
states: [{name: Low}, {name: High, clip: Up}]
transitions: [{from: Low, to: High, when: [open]}]
)",
                                                                "other.yaml", kFolder);
    // The first step after the assignment takes up the new controller. It declares a Go of its
    // own, so the check on Go below shows that values are not carried over by name.
    a->Advance(0.1f);
    // The old state and parameters are gone, the old pose is where the new controller found it.
    EXPECT_EQ(a->currentStateName(), "Low");
    EXPECT_FALSE(a->IsTriggerSet("Go"));
    a->SetBool("open", true);
    a->Advance(0.5f);
    EXPECT_EQ(a->currentStateName(), "High");
    // High gets the whole step it was entered in: 4 * 0.5 = 2.
    EXPECT_NEAR(o->transform().localPosition().y, 2.0f, 1e-3f);
    // Still the two from before the switch; the old clip's event at 1.0 must never come.
    EXPECT_EQ(o->GetComponent<EventLog>()->Count("Hit"), 2);
}

TEST_F(AnimationTest, FieldTracksSetComponentPropertiesThroughTheRegistry) {
    GameObject* o = Animated(R"(
clips:
  Fade:
    length: 2
    tracks:
      - {property: Glow.intensity, keys: [[0, 0], [2, 8]]}
      - {property: Glow.color.a, keys: [[0, 1], [2, 0]]}
      - {property: position, path: Child/Leaf, keys: [[0, 0, 0, 0], [2, 0, 0, 2]]}
      - {property: Missing.value, keys: [[0, 0], [2, 1]]}
      - {property: position, path: NoSuchChild, keys: [[0, 0, 0, 0], [2, 1, 1, 1]]}
states: [{name: S, clip: Fade}]
)");
    // Component and children are added after the controller is assigned, yet before the first
    // step, and the tracks still have to find them.
    auto* glow = o->AddComponent<Glow>();
    GameObject* child = scene->CreateGameObject("Child", &o->transform());
    GameObject* leaf = scene->CreateGameObject("Leaf", &child->transform());
    // A quarter of the 2 s clip: intensity 8 * 0.25 = 2, alpha 1 - 0.25 = 0.75, and the leaf's z 2
    // * 0.25 = 0.5.
    o->GetComponent<Animator>()->Advance(0.5f);
    EXPECT_NEAR(glow->intensity, 2.0f, 1e-4f);
    EXPECT_NEAR(glow->color.a, 0.75f, 1e-4f);
    // A track on one channel must leave the others alone.
    EXPECT_EQ(glow->color.r, 1.0f);
    EXPECT_NEAR(leaf->transform().localPosition().z, 0.5f, 1e-4f);
    // The track for NoSuchChild has to be dropped. Applied to the object itself instead, it would
    // have moved it to 0.25 on each axis.
    EXPECT_EQ(o->transform().localPosition(), Vector3::zero());
}

TEST_F(AnimationTest, CameraSequenceFromTheBaseShapeWithItsOwnKeysAndEvents) {
    // The text gives just the clip. The states and the ShowAnimation trigger come from the base.
    GameObject* cam = Animated(R"(
base: camera_sequence
clips:
  Sequence:
    length: 2
    tracks:
      - {property: position, keys: [[0, 0, 1.6, 0], [2, 4, 1.6, 0]]}
      - {property: rotation, interpolation: smooth, keys: [[0, 0, 0, 0], [2, 0, 180, 0]]}
    events:
      - {time: 1.0, function: Mark}
      - {time: 2.0, function: PauseDoorAnimation}
)",
                               "IntroCamera");
    // Otherwise the event at 2.0 would switch the Animator off, and the last check would show a
    // stopped Animator instead of a clip that holds its end.
    cam->GetComponent<EventLog>()->disableOnPause = false;
    auto* a = cam->GetComponent<Animator>();
    engine.StartScene();
    Run(1.0f);
    // The first key has y at 1.6, so a position of zero proves the clip has not been sampled yet.
    EXPECT_EQ(cam->transform().localPosition(), Vector3::zero());  // waits for its trigger
    a->SetTrigger("ShowAnimation");
    // Far enough for the event at 1.0 but short of the one at 2.0, which the next second brings.
    Run(1.5f);
    EXPECT_EQ(cam->GetComponent<EventLog>()->Names(), std::vector<std::string>{"Mark"});
    Run(1.0f);
    EXPECT_EQ(cam->GetComponent<EventLog>()->Names(),
              (std::vector<std::string>{"Mark", "PauseDoorAnimation"}));
    ExpectNear(cam->transform().localPosition(), {4, 1.6f, 0});
    // A yaw of 180 degrees turns forward from (0, 0, 1) to (0, 0, -1).
    ExpectNear(cam->transform().forward(), {0, 0, -1});
    Run(1.0f);
    ExpectNear(cam->transform().localPosition(), {4, 1.6f, 0});  // holds the last pose
}

TEST_F(AnimationTest, SceneFilesNameControllersAndEventsReachScripts) {
    LoadSceneText(*scene, R"(
objects:
  - name: Can
    components:
      - Animator: {runtimeAnimatorController: tin_can}
      - EventLog: {}
)",
                  "inline", kRoot, engine.types());
    engine.StartScene();
    GameObject* can = scene->Find("Can");
    ASSERT_NE(can, nullptr);
    auto* a = can->GetComponent<Animator>();
    auto* log = can->GetComponent<EventLog>();
    // The second use starts with the can lying over and the Animator switched off by its own
    // event. Enabling must come along with the trigger, and the first frame must show the can
    // nearly upright again, so the clip restarts from its beginning.
    for (int use = 1; use <= 2; ++use) {
        // What the can's script does on every use of the fuse panel: enable, then trigger.
        a->enabled = true;
        a->SetTrigger("ShowAnim");
        engine.Frame(1 / 60.0f);
        EXPECT_LT(Quaternion::Angle(can->transform().rotation(), Quaternion::identity()), 5.0f)
            << "use " << use;
        Run(2.0f);
        EXPECT_EQ(log->Count("TriggerNukrito"), use);
        EXPECT_EQ(log->Count("TriggerPauseAnimation"), use);
        EXPECT_FALSE(a->enabled);
        EXPECT_GT(Quaternion::Angle(can->transform().rotation(), Quaternion::identity()), 80.0f);
    }
    EXPECT_EQ(log->Names(), (std::vector<std::string>{"TriggerNukrito", "TriggerPauseAnimation",
                                                      "TriggerNukrito", "TriggerPauseAnimation"}));

    Scene& other = engine.NewEmptyScene();
    // A controller name that cannot be found stops the scene from loading instead of leaving an
    // Animator without a controller.
    EXPECT_THROW(
        LoadSceneText(
            other,
            "objects:\n  - name: X\n    components:\n      - Animator: {runtimeAnimatorController: nope}\n",
            "inline", kRoot, engine.types()),
        LoadError);
}

TEST_F(AnimationTest, AnEventThatSwitchesTheControllerEndsTheStep) {
    struct Swapper : Component {
        std::shared_ptr<AnimatorController> next;
        // Replaces the very controller whose event is being run, so the step cannot carry on with
        // the old clip after this returns.
        void Mark() { GetComponent<Animator>()->runtimeAnimatorController = next; }
        static void Describe(TypeBuilder<Swapper>& t) { t.Op("Mark", &Swapper::Mark); }
    };
    // The type is local to this test, so it is registered here and not in SetUp; the event finds
    // Mark through that registration.
    engine.types().Register<Swapper>("Swapper");
    GameObject* o = scene->CreateGameObject("O");
    auto* a = o->AddComponent<Animator>();
    a->runtimeAnimatorController = AnimatorController::LoadText(R"(
clips:
  C: {length: 1, tracks: [{property: position, keys: [[0, 0, 0, 0], [1, 1, 0, 0]]}], events: [{time: 0.5, function: Mark}]}
states: [{name: S, clip: C}]
)",
                                                                "a.yaml", kFolder);
    auto* swap = o->AddComponent<Swapper>();
    swap->next = AnimatorController::LoadText("states: [{name: Other}]\n", "b.yaml", kFolder);
    a->Advance(0.2f);
    a->Advance(0.6f);  // crosses 0.5: the event swaps the controller mid-step
    // The step would have taken the old clip to 0.8, and the event came at 0.5, yet the pose is
    // still the one from the first step.
    EXPECT_NEAR(o->transform().localPosition().x, 0.2f, 1e-4f);  // the old clip did not run on
    a->Advance(0.1f);
    EXPECT_EQ(a->currentStateName(), "Other");
}
