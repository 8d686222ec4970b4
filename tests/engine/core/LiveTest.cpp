// What the object model keeps for the systems: OnEnable and OnDisable, the scene's live lists by
// kind, the typed lookups behind them and the change number of transforms.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CoreTestTypes.h"
#include "engine/core/Engine.h"

namespace {

using namespace engine;
using coretest::CodeScene;
using coretest::EventsOf;
using coretest::Log;
using Events = std::vector<std::string>;

// Logs its switching on and off, and its lifecycle around it.
struct Switchy : Component {
    Switchy() = default;
    explicit Switchy(std::string l) : label(std::move(l)) {}
    std::string label;
    void Awake() override { Log().push_back(label + ".Awake"); }
    void OnEnable() override { Log().push_back(label + ".OnEnable"); }
    void OnDisable() override { Log().push_back(label + ".OnDisable"); }
    void Start() override { Log().push_back(label + ".Start"); }
    void OnDestroy() override { Log().push_back(label + ".OnDestroy"); }
};
// A kind with two classes under it, and one beside it.
struct Shape : Switchy {
    using Switchy::Switchy;
};
struct Round : Shape {
    using Shape::Shape;
};
struct Square : Shape {
    using Shape::Shape;
    // Empty on purpose: what counts is that the override exists, which ClassOf reports for Square
    // and not for Round.
    void Update() override {}
};
// Shares no base with the shapes except Component, so a lookup for it can come back empty while
// shapes are present.
struct Loose : Component {};

// Works for a T that has a label, and keeps the order of the list, so comparing the result checks
// order as well as membership.
template <class T>
std::vector<std::string> Labels(const std::vector<T*>& list) {
    std::vector<std::string> out;
    for (T* t : list) out.push_back(t->label);
    return out;
}

// A component counts as on when its own flag is set and its object and the parents above are
// active. The hooks report changes of that combined state, not each assignment to one of its
// parts.
TEST(OnEnable, FollowsTheFlagTheObjectAndItsParentsOnceAwake) {
    CodeScene f;
    GameObject* parent = f.scene.CreateGameObject("Parent");
    GameObject* child = f.scene.CreateGameObject("Child", &parent->transform());
    auto* c = child->AddComponent<Switchy>("c");
    // Off and on again before the start leaves no trace. The flag ends up true, so StartScene
    // produces a single OnEnable, after Awake.
    c->enabled = false;
    c->enabled = true;
    EXPECT_TRUE(Log().empty()) << "nothing is called before the scene starts";
    f.engine.StartScene();
    EXPECT_EQ(EventsOf("c"), (Events{"Awake", "OnEnable"}));

    struct Step {
        const char* what;
        std::function<void()> act;
        Events expected;
    };
    // The steps share one component and each begins where the one before it ended, so they cannot
    // be reordered freely. For example, the parent goes inactive while the flag is off, then the
    // flag is set, which changes nothing yet; only activating the parent completes the condition
    // and brings OnEnable.
    const Step steps[] = {
        {"disable", [&] { c->enabled = false; }, {"OnDisable"}},
        {"disable again", [&] { c->enabled = false; }, {}},
        {"deactivate the parent while disabled", [&] { parent->SetActive(false); }, {}},
        {"enable under an inactive parent", [&] { c->enabled = true; }, {}},
        {"activate the parent", [&] { parent->SetActive(true); }, {"OnEnable"}},
        {"deactivate the object itself", [&] { child->SetActive(false); }, {"OnDisable"}},
        {"activate the parent that is already active", [&] { parent->SetActive(true); }, {}},
        {"activate the object", [&] { child->SetActive(true); }, {"OnEnable"}},
        {"move under an inactive object",
         [&] {
             GameObject* shelf = f.scene.CreateGameObject("Shelf");
             // Shelf is inactive before the child arrives, so the move alone switches the
             // component off, with no change to its flag or to the child's own active state.
             shelf->SetActive(false);
             child->transform().SetParent(&shelf->transform());
         },
         {"OnDisable"}},
        {"move back to the root", [&] { child->transform().SetParent(nullptr); }, {"OnEnable"}},
        {"assign the flag from another flag",
         [&] {
             // This one sits on no object. Assigning from its flag must carry over the value alone
             // and still run the switching of c, exactly as assigning a plain false does.
             Switchy off;
             off.enabled = false;
             c->enabled = off.enabled;
         },
         {"OnDisable"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Cleared for each step, so the expected list holds what that step caused and nothing from
        // the setup or earlier steps.
        Log().clear();
        s.act();
        EXPECT_EQ(EventsOf("c"), s.expected);
    }
}

TEST(OnEnable, WakesComponentsCreatedInactiveAndEndsBeforeOnDestroy) {
    CodeScene f;
    GameObject* box = f.scene.CreateGameObject("Box");
    box->SetActive(false);
    box->AddComponent<Switchy>("a");
    auto* off = box->AddComponent<Switchy>("b");
    off->enabled = false;
    f.engine.StartScene();
    EXPECT_TRUE(Log().empty());
    // Activation wakes both in their order; only the enabled one is switched on.
    box->SetActive(true);
    EXPECT_EQ(Log(), (Events{"a.Awake", "a.OnEnable", "b.Awake"}));

    // Destroying switches off at once; OnDestroy comes as the frame ends.
    Log().clear();
    f.scene.Destroy(box);
    // The second component was awake but never switched on, so it has no OnDisable to receive.
    EXPECT_EQ(Log(), (Events{"a.OnDisable"}));
    Log().clear();
    f.engine.Frame(0.01f);
    // OnDestroy pairs with Awake and not with OnEnable, which is why the disabled component gets
    // it too.
    EXPECT_EQ(Log(), (Events{"a.OnDestroy", "b.OnDestroy"}));
}

TEST(OnEnable, ASceneComingDownSwitchesOffThenDestroysAndWakesNothing) {
    CodeScene f;
    GameObject* o = f.scene.CreateGameObject("O");
    // Switching another object on while the scene closes must not wake or enable anything.
    struct Waker : Component {
        Ref<GameObject> other;
        // Runs in the middle of DestroyAll. In a scene that stays up, this activation would wake
        // the sleeper's component and log s.Awake and s.OnEnable.
        void OnDisable() override { other->SetActive(true); }
    };
    GameObject* sleeper = f.scene.CreateGameObject("Sleeper");
    sleeper->SetActive(false);
    sleeper->AddComponent<Switchy>("s");
    o->AddComponent<Switchy>("a");
    o->AddComponent<Waker>()->other = sleeper;
    f.engine.StartScene();
    Log().clear();
    // Unlike Destroy, this delivers OnDestroy before it returns, so no Frame is needed. The
    // sleeper's component logs nothing at all: it was never awake, so it gets no OnDestroy either.
    f.scene.DestroyAll();
    EXPECT_EQ(Log(), (Events{"a.OnDisable", "a.OnDestroy"}));
}

TEST(LiveLists, HoldTheLiveComponentsOfAKindInArrivalOrder) {
    CodeScene f;
    GameObject* a = f.scene.CreateGameObject("A");
    GameObject* b = f.scene.CreateGameObject("B");
    auto* r1 = a->AddComponent<Round>("r1");
    auto* s1 = a->AddComponent<Square>("s1");
    auto* r2 = b->AddComponent<Round>("r2");
    b->AddComponent<Loose>();
    auto* plain = b->AddComponent<Switchy>("plain");
    f.engine.StartScene();

    // Asking for a base class gathers the classes below it, in the order the components were added
    // across objects. Shape leaves out the plain Switchy, while Switchy takes in the shapes as
    // well.
    EXPECT_EQ(Labels(f.scene.Live<Shape>()), (Events{"r1", "s1", "r2"}));
    EXPECT_EQ(Labels(f.scene.Live<Round>()), (Events{"r1", "r2"}));
    EXPECT_EQ(Labels(f.scene.Live<Switchy>()), (Events{"r1", "s1", "r2", "plain"}));
    EXPECT_EQ(f.scene.Live<Loose>().size(), 1u);

    // Switched off and on again, a component goes back to its place, not to the end.
    r1->enabled = false;
    EXPECT_EQ(Labels(f.scene.Live<Shape>()), (Events{"s1", "r2"}));
    r1->enabled = true;
    EXPECT_EQ(Labels(f.scene.Live<Shape>()), (Events{"r1", "s1", "r2"}));
    // Takes both components of B off the list through their object, with their own flags
    // untouched.
    b->SetActive(false);
    EXPECT_EQ(Labels(f.scene.Live<Switchy>()), (Events{"r1", "s1"}));
    b->SetActive(true);

    // A kind first asked for now starts with what is live now.
    s1->enabled = false;
    EXPECT_EQ(Labels(f.scene.Live<Square>()), (Events{}));
    s1->enabled = true;
    EXPECT_EQ(Labels(f.scene.Live<Square>()), (Events{"s1"}));

    // Components added to a live scene join; destroyed ones leave at once.
    auto* r3 = a->AddComponent<Round>("r3");
    EXPECT_EQ(Labels(f.scene.Live<Round>()), (Events{"r1", "r2", "r3"}));
    // Two ways out of the lists: a single component, and a whole object with r1, s1 and r3 on it.
    // Both are checked before the next Frame, while the deferred destruction is still to come, and
    // again after it.
    f.scene.Destroy(r2);
    f.scene.Destroy(a);
    EXPECT_EQ(Labels(f.scene.Live<Switchy>()), (Events{"plain"}));
    f.engine.Frame(0.01f);
    EXPECT_EQ(Labels(f.scene.Live<Shape>()), (Events{}));
    (void)r3;
    (void)plain;
}

TEST(LiveLists, ClassesKnowWhichFrameCallsTheyOverride) {
    // Answered from the class alone; no engine, scene or instance is involved.
    EXPECT_FALSE(ClassOf<Round>().Calls(ComponentClass::kUpdate));
    EXPECT_TRUE(ClassOf<Square>().Calls(ComponentClass::kUpdate));
    EXPECT_FALSE(ClassOf<Square>().Calls(ComponentClass::kFixedUpdate));
    // Overridden by a base class counts for the classes below it.
    struct Deeper : Square {};
    EXPECT_TRUE(ClassOf<Deeper>().Calls(ComponentClass::kUpdate));
    EXPECT_TRUE(ClassOf<coretest::Recorder>().Calls(ComponentClass::kLateUpdate));
}

// The scene is never started here, so these lookups do not depend on components being awake.
TEST(Lookup, TypedLookupsAnswerForBaseClassesAndStayRight) {
    CodeScene f;
    GameObject* o = f.scene.CreateGameObject("O");
    auto* square = o->AddComponent<Square>("s");
    auto* round = o->AddComponent<Round>("r");
    // Asked twice each: the second answer comes from what the first one learnt.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // Both components are shapes; the one added first is the answer.
        EXPECT_EQ(o->GetComponent<Shape>(), square);
        EXPECT_EQ(o->GetComponent<Round>(), round);
        EXPECT_EQ(o->GetComponent<Loose>(), nullptr);
        EXPECT_EQ(o->GetComponents<Shape>().size(), 2u);
        // Two and not three: the object's transform is not among the results.
        EXPECT_EQ(o->GetComponents<Component>().size(), 2u);
    }
}

TEST(Find, ObjectsOfTypeInArrivalOrderOnActiveObjectsOnly) {
    CodeScene f;
    GameObject* a = f.scene.CreateGameObject("A");
    GameObject* hidden = f.scene.CreateGameObject("Hidden");
    GameObject* b = f.scene.CreateGameObject("B", &a->transform());
    // The components arrive as s, h, r, off. That order, and not the object tree, decides the
    // results below.
    auto* s = a->AddComponent<Square>("s");
    auto* h = hidden->AddComponent<Round>("h");
    auto* r = b->AddComponent<Round>("r");
    auto* off = b->AddComponent<Square>("off");
    off->enabled = false;
    hidden->SetActive(false);
    f.engine.StartScene();
    // Disabled components on active objects are found; inactive objects are not, unless asked.
    EXPECT_EQ(f.scene.FindObjectsOfType<Shape>(), (std::vector<Shape*>{s, r, off}));
    EXPECT_EQ(f.scene.FindObjectOfType<Round>(), r);
    // With inactive objects included the answer changes from r to h, because h was added earlier.
    EXPECT_EQ(f.scene.FindObjectOfType<Round>(true), h);
    EXPECT_EQ(f.scene.FindObjectOfType<Loose>(), nullptr);
    f.scene.Destroy(s);
    // A destroyed component is no longer found, even before the frame ends. Of the two shapes left
    // on active objects, r arrived before off.
    EXPECT_EQ(f.scene.FindObjectOfType<Shape>(), r);
}

TEST(Systems, ALookupByTypeSeesSystemsAddedAfterIt) {
    struct First : EngineSystem {};
    struct Second : EngineSystem {};
    Engine engine{EngineConfig{}};
    // Asked before the system exists, so that a remembered "not found" would show up as a failure
    // once Second has been added.
    EXPECT_EQ(engine.GetSystem<Second>(), nullptr);
    auto* first = engine.AddSystem(std::make_unique<First>());
    EXPECT_EQ(engine.GetSystem<First>(), first);
    EXPECT_EQ(engine.GetSystem<Second>(), nullptr);
    auto* second = engine.AddSystem(std::make_unique<Second>());
    EXPECT_EQ(engine.GetSystem<Second>(), second);
    EXPECT_EQ(engine.GetSystem<First>(), first);
}

TEST(Transform, VersionChangesWhenTheWorldPoseMayHaveChanged) {
    CodeScene f;
    Transform& root = f.scene.CreateGameObject("Root")->transform();
    Transform& mid = f.scene.CreateGameObject("Mid", &root)->transform();
    Transform& leaf = f.scene.CreateGameObject("Leaf", &mid)->transform();
    Transform& other = f.scene.CreateGameObject("Other")->transform();
    // A reader looks at the pose and keeps the number: every later change shows, however deep, even
    // when someone else read the pose in between.
    struct Change {
        const char* what;
        std::function<void()> act;
    };
    // The changes build on each other in one tree, Root over Mid over Leaf, and mostly act on an
    // ancestor, so the leaf has to notice changes it was not told about directly.
    const Change changes[] = {
        {"root moved",
         [&] {
             root.SetLocalPosition({1, 0, 0});
         }},
        {"middle scaled after another reader",
         [&] {
             (void)mid.position();
             // Mid's pose was read just before. That read must not use up the news of a change
             // that Leaf has yet to see.
             mid.SetLocalScale({2, 2, 2});
         }},
        {"two changes, the leaf unread between them",
         [&] {
             root.Rotate({0, 90, 0});
             (void)root.position();
             // A second change while Leaf has not caught up with the first. Its number must still
             // differ from the one last seen.
             root.Translate({0, 1, 0});
         }},
        {"leaf turned",
         [&] {
             leaf.SetLocalEulerAngles({0, 0, 30});
         }},
        {"middle moved to the other root", [&] { mid.SetParent(&other); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        (void)leaf.position();
        // Taken after reading the pose, as a system that caches something derived from it would
        // do. The test compares for equality only, so the size or direction of the step does not
        // matter.
        uint32_t seen = leaf.version();
        (void)leaf.position();
        EXPECT_EQ(leaf.version(), seen) << "reading changes nothing";
        c.act();
        EXPECT_NE(leaf.version(), seen);
    }
    (void)other.position();
    uint32_t otherSeen = other.version();
    // The last change above put Mid under Other, so Leaf is now a descendant of Other. Changes
    // travel down the tree and not up.
    leaf.SetLocalPosition({0, 0, 1});
    EXPECT_EQ(other.version(), otherSeen) << "a child's move leaves its parent alone";
}

}  // namespace
