// The object model: hierarchy transforms, lookups, finds, deferred destroy and Instantiate.

#include <gtest/gtest.h>

#include "CoreTestTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace {

using namespace engine;
using coretest::CodeScene;
using coretest::Probe;
using coretest::Recorder;

// Builds small object hierarchies in code and compares what the engine reports with poses, lookup
// results and event logs worked out by hand. The fixture structs derive from CodeScene and create
// their objects in member initialisers, so a parent has to be declared before its children.
// Transform, lookup and find cases read the scene straight after a change, while the destroy cases
// start the scene and step frames, because removal waits for a frame's end. Event counts are
// exact, so they rely on a log that holds just the events of the running test.
constexpr float kEps = 1e-4f;

// The tolerance is absolute and applies to each axis alone, so a failure names the axis that is
// off. It absorbs the small residue that sines and cosines leave where 0 is expected.
void ExpectNear(Vector3 a, Vector3 b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Same rotation: q and -q are the same rotation, so compare by angle.
void ExpectSameRotation(Quaternion a, Quaternion b) { EXPECT_LT(Quaternion::Angle(a, b), 0.05f); }

// Keeps order and duplicates, so a comparison checks the order of a find as well. Objects that
// share a name look alike here, which is why callers also compare pointers.
std::vector<std::string> Names(const std::vector<GameObject*>& list) {
    std::vector<std::string> out;
    for (auto* o : list) out.push_back(o->name);
    return out;
}

// ---- Transforms ---------------------------------------------------------------------------------

// A parent moved, turned a quarter to the right and doubled in size.
struct PosedParent : CodeScene {
    GameObject* parent = scene.CreateGameObject("Parent");
    // Reads parent, so it must stay declared after it: members are initialised in the order of
    // declaration.
    GameObject* child = scene.CreateGameObject("Child", &parent->transform());
    PosedParent() {
        parent->transform().SetLocalPosition({1, 0, 0});
        parent->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
        parent->transform().SetLocalScale({2, 2, 2});
        // Set after parenting, so it is a plain local offset. In world space (0,0,1) is doubled to
        // (0,0,2), turned to (2,0,0) and moved by the parent's position to (3,0,0).
        child->transform().SetLocalPosition({0, 0, 1});
    }
};

TEST(Transform, ChildWorldPoseComposesParentPositionRotationAndScale) {
    PosedParent f;
    Transform& c = f.child->transform();
    // Local forward of a parent turned 90 degrees about y is world right; the scale doubles the offset.
    ExpectNear(c.position(), {3, 0, 0});
    ExpectSameRotation(c.rotation(), Quaternion::Euler(0, 90, 0));
    ExpectNear(c.lossyScale(), {2, 2, 2});
    ExpectNear(c.forward(), {1, 0, 0});
    // The quarter turn takes +z to +x and +x to -z. The directions keep length 1 although the
    // object's world scale is 2.
    ExpectNear(c.right(), {0, 0, -1});
    ExpectNear(c.up(), {0, 1, 0});

    // Setting the world pose writes the local one back through the parent.
    c.SetPosition({1, 4, 0});
    // World (1,4,0) less the parent's (1,0,0) is (0,4,0); undoing the turn about y leaves it
    // alone, and halving for the scale gives (0,2,0).
    ExpectNear(c.localPosition(), {0, 2, 0});
    c.SetRotation(Quaternion::identity());
    // The local rotation has to cancel the parent's 90 degrees for the world rotation to come out
    // as identity.
    ExpectSameRotation(c.localRotation(), Quaternion::Euler(0, -90, 0));

    // Three different values with mixed signs, so a swapped axis or a lost sign would show. On the
    // way out the point becomes (7,-4,-1), and the inverse has to undo move, turn and scale in
    // reverse order.
    Vector3 p{0.5f, -2, 3};
    ExpectNear(f.parent->transform().InverseTransformPoint(f.parent->transform().TransformPoint(p)), p);
}

TEST(Transform, GrandchildFollowsEveryAncestor) {
    PosedParent f;
    GameObject* grandchild = f.scene.CreateGameObject("Grandchild", &f.child->transform());
    grandchild->transform().SetLocalPosition({1, 0, 0});
    // Child at (3,0,0) facing +x; its local right is world -z, doubled by the parent's scale.
    ExpectNear(grandchild->transform().position(), {3, 0, -2});
    // Just the topmost object moves, and the grandchild was already read once, so a world pose
    // remembered from that read would fail the next check.
    f.parent->transform().SetLocalPosition({1, 5, 0});
    ExpectNear(grandchild->transform().position(), {3, 5, -2});
}

TEST(Transform, SetParentKeepsTheWorldPoseByDefault) {
    PosedParent f;
    GameObject* loose = f.scene.CreateGameObject("Loose");
    loose->transform().SetLocalPosition({5, 1, 2});
    loose->transform().SetLocalRotation(Quaternion::Euler(0, 30, 0));

    loose->transform().SetParent(&f.parent->transform());
    ExpectNear(loose->transform().position(), {5, 1, 2});
    ExpectSameRotation(loose->transform().rotation(), Quaternion::Euler(0, 30, 0));
    ExpectNear(loose->transform().lossyScale(), {1, 1, 1});
    // The new local position undoes the parent's pose: (5,1,2) less (1,0,0) is (4,1,2), turned
    // back by 90 degrees it is (-2,1,4), and halved it is (-1,0.5,2). The local scale has to drop
    // to a half for the world scale above to stay 1.
    ExpectNear(loose->transform().localPosition(), {-1, 0.5f, 2});

    // Back to the root: still the same place.
    loose->transform().SetParent(nullptr);
    ExpectNear(loose->transform().localPosition(), {5, 1, 2});
    EXPECT_EQ(loose->transform().parent(), nullptr);
}

TEST(Transform, SetParentWithoutWorldPositionStaysKeepsTheLocalPose) {
    PosedParent f;
    GameObject* loose = f.scene.CreateGameObject("Loose");
    loose->transform().SetLocalPosition({0, 0, 1});
    // With false the local numbers stay and the object jumps in the world, from (0,0,1) to
    // (3,0,0), by the same arithmetic as the fixture's own child.
    loose->transform().SetParent(&f.parent->transform(), false);
    ExpectNear(loose->transform().localPosition(), {0, 0, 1});
    ExpectNear(loose->transform().position(), {3, 0, 0});
}

TEST(Transform, SetParentMaintainsChildListsAndRefusesCycles) {
    PosedParent f;
    Transform& parent = f.parent->transform();
    Transform& child = f.child->transform();
    // Making the parent a child of its own child would loop the hierarchy: ignored.
    parent.SetParent(&child);
    // A refused call must leave both ends of the link as they were, the parent still a root and
    // the child still below it.
    EXPECT_EQ(parent.parent(), nullptr);
    EXPECT_EQ(child.parent(), &parent);

    GameObject* other = f.scene.CreateGameObject("Other");
    child.SetParent(&other->transform());
    // A move has to update three things together: the old parent's list, the new parent's list and
    // the child's own parent pointer. The checks that follow read each of them.
    EXPECT_EQ(parent.childCount(), 0);
    ASSERT_EQ(other->transform().childCount(), 1);
    EXPECT_EQ(other->transform().GetChild(0), &child);
    EXPECT_TRUE(child.IsChildOf(&other->transform()));
    EXPECT_FALSE(child.IsChildOf(&parent));
    // The path starts at the root's name and has no leading slash.
    EXPECT_EQ(f.child->Path(), "Other/Child");
}

TEST(Transform, TranslateAndRotateInSelfOrWorldSpace) {
    CodeScene f;
    Transform& t = f.scene.CreateGameObject("Mover")->transform();
    t.SetLocalRotation(Quaternion::Euler(0, 90, 0));

    t.Translate({0, 0, 1});  // own forward, which is world +x
    ExpectNear(t.position(), {1, 0, 0});
    // World space adds the offset as given, so (1,0,0) becomes (1,0,1) despite the object's turn.
    t.Translate({0, 0, 1}, Transform::Space::World);
    ExpectNear(t.position(), {1, 0, 1});

    // Pitching in own space tips the facing direction down; in world space it turns about world x.
    Transform& a = f.scene.CreateGameObject("A")->transform();
    a.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    // In own space the pitch applies before the turn: forward tips to (0,-0.5,0.866), and the 90
    // degrees about y then carry its z part to x.
    a.Rotate({30, 0, 0});
    ExpectNear(a.forward(), {0.8660254f, -0.5f, 0});
    Transform& b = f.scene.CreateGameObject("B")->transform();
    b.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    // In world space the pitch applies after the turn. Forward already lies along x, the axis of
    // this rotation, so it stays put and only up and right swing round.
    b.Rotate({30, 0, 0}, Transform::Space::World);
    ExpectNear(b.forward(), {1, 0, 0});
    ExpectNear(b.up(), {0, 0.8660254f, 0.5f});

    Transform& c = f.scene.CreateGameObject("C")->transform();
    c.SetLocalPosition({1, 1, 1});
    // The argument is a point in the world, not a direction: from (1,1,1) to (1,1,-4) is (0,0,-5),
    // which has the direction (0,0,-1).
    c.LookAt({1, 1, -4});
    ExpectNear(c.forward(), {0, 0, -1});
}

// ---- Lookups ------------------------------------------------------------------------------------

struct Tree : CodeScene {
    //  Root [Recorder r]
    //    A  [Probe a]
    //      A1 (inactive) [Probe a1]
    //    B  [Recorder b, Probe b]
    GameObject* root = scene.CreateGameObject("Root");
    GameObject* a = scene.CreateGameObject("A", &root->transform());
    GameObject* a1 = scene.CreateGameObject("A1", &a->transform());
    GameObject* b = scene.CreateGameObject("B", &root->transform());
    Recorder* rootRecorder = AddRecorder(root, "root");
    Probe* aProbe = a->AddComponent<Probe>();
    Probe* a1Probe = a1->AddComponent<Probe>();
    // B carries two component types, so a lookup by type has to pick the right one instead of the
    // first it meets.
    Recorder* bRecorder = AddRecorder(b, "b");
    Probe* bProbe = b->AddComponent<Probe>();
    // Switches off A1 alone. Its parent A stays active, which lets the cases tell an object's own
    // flag from its ancestors'.
    Tree() { a1->SetActive(false); }
};

TEST(Lookup, ByTypeOnTheObjectItsChildrenAndItsParents) {
    Tree t;
    EXPECT_EQ(t.b->GetComponent<Probe>(), t.bProbe);
    // A plain lookup stays on its own object: A has no Recorder, although its parent Root and its
    // sibling B do.
    EXPECT_EQ(t.a->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(t.b->GetComponent("Recorder"), t.bRecorder);
    EXPECT_EQ(t.b->GetComponent("NoSuchType"), nullptr);

    // Children: this object first, then depth first; inactive objects only when asked.
    EXPECT_EQ(t.root->GetComponentInChildren<Probe>(), t.aProbe);
    EXPECT_EQ(t.root->GetComponentInChildren<Recorder>(), t.rootRecorder);
    // A comes before B because children are visited in the order of the hierarchy; A1 would stand
    // between them but is inactive.
    EXPECT_EQ(t.root->GetComponentsInChildren<Probe>(), (std::vector<Probe*>{t.aProbe, t.bProbe}));
    EXPECT_EQ(t.root->GetComponentsInChildren<Probe>(true), (std::vector<Probe*>{t.aProbe, t.a1Probe, t.bProbe}));
    // The rule about inactive objects covers the starting object too, so A1 does not find its own
    // Probe without the flag.
    EXPECT_EQ(t.a1->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(t.a1->GetComponentInChildren<Probe>(true), t.a1Probe);

    // Parents: this object first, then upwards.
    EXPECT_EQ(t.a1->GetComponentInParent<Probe>(), t.a1Probe);
    // The search passes A, which has no Recorder, and ends at Root. Unlike the search through
    // children, it needs no flag to start from the inactive A1.
    EXPECT_EQ(t.a1->GetComponentInParent<Recorder>(), t.rootRecorder);
    EXPECT_EQ(t.b->GetComponentInParent<Recorder>(), t.bRecorder);
    // Searching upwards never looks at children, so the Probes on A and B do not count for Root.
    EXPECT_EQ(t.root->GetComponentInParent<Probe>(), nullptr);
}

TEST(Lookup, ActiveInHierarchyFollowsEveryAncestor) {
    Tree t;
    EXPECT_FALSE(t.a1->activeSelf());
    EXPECT_TRUE(t.a->activeInHierarchy());
    t.root->SetActive(false);
    // Switching Root off leaves B's own flag alone; only the combined state changes, and B's
    // components follow that one.
    EXPECT_TRUE(t.b->activeSelf());
    EXPECT_FALSE(t.b->activeInHierarchy());
    EXPECT_FALSE(t.bRecorder->isActiveAndEnabled());
    t.root->SetActive(true);
    // With the whole chain active again, the component's own switch decides. Both conditions have
    // to hold.
    t.bRecorder->enabled = false;
    EXPECT_FALSE(t.bRecorder->isActiveAndEnabled());
}

// Created in one order, arranged in another: finds follow the hierarchy, not the creation order.
struct Tagged : CodeScene {
    GameObject* first = scene.CreateGameObject("First");
    GameObject* second = scene.CreateGameObject("Second");
    GameObject* inner = scene.CreateGameObject("Inner", &first->transform());
    GameObject* hidden = scene.CreateGameObject("Hidden", &second->transform());
    // Shares its name with inner but has another parent, so a bare name is ambiguous and a path is
    // needed to reach this one.
    GameObject* twin = scene.CreateGameObject("Inner", &second->transform());
    Tagged() {
        for (GameObject* o : {first, second, inner, hidden, twin}) o->tag = "Lamp";
        hidden->SetActive(false);
    }
};

TEST(Find, ByNameTagAndPathInHierarchyOrderSkippingInactive) {
    Tagged t;
    // Creation order would give First, Second, Inner, Inner. The hierarchy puts the first Inner
    // right behind its parent, and Hidden is left out as inactive.
    EXPECT_EQ(Names(t.scene.FindGameObjectsWithTag("Lamp")), (std::vector<std::string>{"First", "Inner", "Second", "Inner"}));
    EXPECT_EQ(t.scene.FindGameObjectsWithTag("Lamp")[1], t.inner);
    EXPECT_EQ(t.scene.FindWithTag("Lamp"), t.first);
    EXPECT_TRUE(t.scene.FindGameObjectsWithTag("Nothing").empty());

    // A bare name matches at any depth, and the first match in hierarchy order wins over the twin.
    EXPECT_EQ(t.scene.Find("Inner"), t.inner);
    EXPECT_EQ(t.scene.Find("/Second/Inner"), t.twin);
    // The leading slash is optional once the text is a path.
    EXPECT_EQ(t.scene.Find("Second/Inner"), t.twin);
    EXPECT_EQ(t.scene.Find("Hidden"), nullptr);
    EXPECT_EQ(t.scene.Find("/Second/Hidden"), nullptr);
    // FindAny takes the same paths but also returns inactive objects.
    EXPECT_EQ(t.scene.FindAny("Second/Hidden"), t.hidden);
    EXPECT_EQ(t.scene.Find("Nobody"), nullptr);

    // An inactive parent hides its whole subtree.
    t.first->SetActive(false);
    EXPECT_EQ(t.scene.Find("Inner"), t.twin);
    EXPECT_EQ(t.scene.FindWithTag("Lamp"), t.second);

    // Moving an object moves it in the search order too.
    t.first->SetActive(true);
    t.inner->transform().SetParent(&t.second->transform());
    EXPECT_EQ(Names(t.scene.FindGameObjectsWithTag("Lamp")), (std::vector<std::string>{"First", "Second", "Inner", "Inner"}));
    // Second's children are now Hidden, twin and inner, since a moved object joins at the end of
    // its new parent's list. The names alone could not tell the two Inners apart.
    EXPECT_EQ(t.scene.FindGameObjectsWithTag("Lamp")[3], t.inner);
}

// ---- Deferred destroy ---------------------------------------------------------------------------

TEST(Destroy, ObjectLivesUntilTheFrameEndsThenItsHandlesReadNull) {
    Tree t;
    t.engine.StartScene();
    t.engine.Frame(1.0f / 60);
    // The handles are taken before the destroy because t.a, t.a1 and t.aProbe point at nothing
    // usable once the frame has ended. From then on only a handle can be asked whether its object
    // is alive.
    Ref<GameObject> a = t.a;
    Ref<GameObject> a1 = t.a1;
    Ref<Probe> probe = t.aProbe;
    Ref<Recorder> survivor = t.bRecorder;

    t.scene.Destroy(t.a);
    // Still there for the rest of the frame.
    EXPECT_TRUE(a);
    EXPECT_EQ(probe->gameObject().name, "A");
    t.engine.Frame(1.0f / 60);

    EXPECT_FALSE(a);
    EXPECT_FALSE(a1);  // children go with their parent
    EXPECT_FALSE(probe);
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_TRUE(survivor);
    EXPECT_EQ(t.root->transform().childCount(), 1);
    // FindAny, and the true flag on the next line, include inactive objects, so the results show
    // that A is gone and not merely hidden.
    EXPECT_EQ(t.scene.FindAny("Root/A"), nullptr);
    EXPECT_EQ(t.root->GetComponentsInChildren<Probe>(true), (std::vector<Probe*>{t.bProbe}));
    // Compares addresses without following t.aProbe, which no longer points at a live component.
    for (Component* c : t.scene.components()) EXPECT_NE(c, static_cast<Component*>(t.aProbe));
}

TEST(Destroy, OnDestroyOnceForAwokenComponentsAndNoUpdateAfterTheCall) {
    CodeScene f;
    GameObject* parent = f.scene.CreateGameObject("Parent");
    GameObject* child = f.scene.CreateGameObject("Child", &parent->transform());
    GameObject* sleeper = f.scene.CreateGameObject("Sleeper", &parent->transform());
    f.AddRecorder(parent, "parent");
    f.AddRecorder(child, "child");
    f.AddRecorder(sleeper, "sleeper");
    sleeper->SetActive(false);  // never awoken, so never destroyed either
    f.engine.StartScene();
    f.engine.Frame(0.001f);

    f.scene.Destroy(parent);
    f.scene.Destroy(parent);  // a second call changes nothing
    // This frame carries out the destroy at its end but must not update the doomed objects. The
    // extra frame after it would expose a second OnDestroy.
    f.engine.Frame(0.001f);
    f.engine.Frame(0.001f);

    // Three frames ran, yet Update and LateUpdate appear once, from the frame before the destroy.
    EXPECT_EQ(coretest::EventsOf("parent"), (std::vector<std::string>{"Awake", "Start", "Update", "LateUpdate", "OnDestroy"}));
    EXPECT_EQ(coretest::EventsOf("child"), (std::vector<std::string>{"Awake", "Start", "Update", "LateUpdate", "OnDestroy"}));
    EXPECT_TRUE(coretest::EventsOf("sleeper").empty());
    // Parent was the only root, and both children went with it.
    EXPECT_TRUE(f.scene.rootObjects().empty());
}

TEST(Destroy, ComponentAloneIsRemovedAtTheFrameEnd) {
    CodeScene f;
    GameObject* o = f.scene.CreateGameObject("Holder");
    Recorder* gone = f.AddRecorder(o, "gone");
    Recorder* kept = f.AddRecorder(o, "kept");
    f.engine.StartScene();
    Ref<Recorder> handle = gone;

    f.scene.Destroy(gone);
    // Lookups stop seeing it at once; the handle and the object live to the frame's end.
    EXPECT_EQ(o->GetComponent<Recorder>(), kept);
    EXPECT_TRUE(handle);
    f.engine.Frame(0.001f);
    EXPECT_FALSE(handle);
    EXPECT_EQ(o->components().size(), 1u);
    // StartScene had already woken this component, so it is owed an OnDestroy even though it never
    // reached an Update.
    EXPECT_EQ(coretest::CountOf("gone.OnDestroy"), 1);
    EXPECT_EQ(coretest::CountOf("gone.Update"), 0);
    EXPECT_EQ(coretest::CountOf("kept.Update"), 1);
}

// Destroys its own object from Update, as a pick-up does when taken.
struct SelfDestroyer : Component {
    // Destroy only marks the object, so this component still exists when the call returns and
    // Update can finish. Removing it on the spot would pull the object from under its own running
    // method.
    void Update() override { scene().Destroy(&gameObject()); }
};

TEST(Destroy, FromInsideUpdateIsSafe) {
    CodeScene f;
    GameObject* o = f.scene.CreateGameObject("Pickup");
    o->AddComponent<SelfDestroyer>();
    // Sits beside the destroyer on the same object, so the log shows that OnDestroy also reaches
    // the neighbours of the component that asked.
    f.AddRecorder(o, "pickup");
    f.engine.StartScene();
    Ref<GameObject> handle = o;
    f.engine.Frame(0.001f);
    EXPECT_FALSE(handle);
    EXPECT_EQ(coretest::CountOf("pickup.OnDestroy"), 1);
}

// ---- Instantiate --------------------------------------------------------------------------------

struct Original : CodeScene {
    //  Lamp [Probe: target -> Lamp/Bulb, recorder -> Lamp/Bulb, targets [Lamp/Bulb, Outside], asset, count 7]
    //    Bulb [Recorder "bulb"]
    //  Outside
    GameObject* lamp = scene.CreateGameObject("Lamp");
    GameObject* bulb = scene.CreateGameObject("Bulb", &lamp->transform());
    GameObject* outside = scene.CreateGameObject("Outside");
    Probe* probe = lamp->AddComponent<Probe>();
    Recorder* recorder = AddRecorder(bulb, "bulb");
    Original() {
        lamp->tag = "Lamp";
        lamp->layer = 13;
        lamp->transform().SetLocalPosition({1, 2, 3});
        bulb->transform().SetLocalPosition({0, 1, 0});
        probe->count = 7;
        probe->text = "copied";
        probe->target = bulb;
        probe->recorder = recorder;
        // One reference into the tree and one out of it, in a single list, so a copy has to decide
        // for each entry and keep the order.
        probe->targets = {bulb, outside};
        // LoadAsset hands back the base asset type. The cast is unchecked, so it relies on the
        // kind naming a loader that makes ProbeAssets.
        probe->asset = std::static_pointer_cast<coretest::ProbeAsset>(
            engine.types().LoadAsset(coretest::ProbeAsset::kAssetKind, "lamp-hum"));
        probe->onClick.target = bulb;
        probe->onClick.component = "Recorder";
        // The tests copy this binding and compare its target without invoking it, so the operation
        // does not have to exist.
        probe->onClick.operation = "Nothing";
    }
};

TEST(Instantiate, DeepCopiesTheTreeAndRemapsReferencesInsideIt) {
    Original f;
    f.engine.StartScene();
    GameObject* parent = f.scene.CreateGameObject("Shelf");
    parent->transform().SetLocalPosition({10, 0, 0});
    f.lamp->isStatic = true;

    // Under a given parent the copy keeps its local pose, so it shifts in the world by the shelf's
    // (10,0,0).
    GameObject* copy = f.scene.Instantiate(*f.lamp, &parent->transform());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, f.lamp);
    EXPECT_EQ(copy->name, "Lamp");
    EXPECT_EQ(copy->tag, "Lamp");
    EXPECT_EQ(copy->layer, 13);
    EXPECT_TRUE(copy->isStatic);
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    ExpectNear(copy->transform().localPosition(), {1, 2, 3});
    ASSERT_EQ(copy->transform().childCount(), 1);
    GameObject* copiedBulb = &copy->transform().GetChild(0)->gameObject();
    EXPECT_NE(copiedBulb, f.bulb);
    // Shelf (10,0,0), lamp (1,2,3) and bulb (0,1,0) add up to (11,3,3), as none of them is turned
    // or scaled.
    ExpectNear(copiedBulb->transform().position(), {11, 3, 3});

    Probe* p = copy->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p, f.probe);
    EXPECT_EQ(p->count, 7);
    EXPECT_EQ(p->text, "copied");
    // References into the copied tree point at the copies; the one outside stays.
    EXPECT_EQ(p->target.get(), copiedBulb);
    EXPECT_EQ(p->recorder.get(), copiedBulb->GetComponent<Recorder>());
    // An ASSERT, because the lines below index the list and must not run if it is shorter.
    ASSERT_EQ(p->targets.size(), 2u);
    EXPECT_EQ(p->targets[0].get(), copiedBulb);
    EXPECT_EQ(p->targets[1].get(), f.outside);
    EXPECT_EQ(p->onClick.target.get(), copiedBulb);
    EXPECT_EQ(p->asset, f.probe->asset) << "assets are shared, not copied";
    EXPECT_EQ(copiedBulb->GetComponent<Recorder>()->label, "bulb");
    // The original is untouched.
    EXPECT_EQ(f.probe->target.get(), f.bulb);

    // Copies made into a live scene wake at once and run from the next frame.
    EXPECT_EQ(coretest::CountOf("bulb.Awake"), 2);
    // The copied Recorder has the same label, so each count covers original and copy. Awake was 2
    // before this frame, one from StartScene and one from Instantiate; a single frame then gives
    // each of them one Start and one Update.
    f.engine.Frame(0.001f);
    EXPECT_EQ(coretest::CountOf("bulb.Start"), 2);
    EXPECT_EQ(coretest::CountOf("bulb.Update"), 2);
}

TEST(Instantiate, AsARootKeepsTheWorldPoseOrTakesTheGivenOne) {
    Original f;
    GameObject* bulbCopy = f.scene.Instantiate(*f.bulb);
    EXPECT_EQ(bulbCopy->transform().parent(), nullptr);
    // The original bulb sits at (0,1,0) under a lamp at (1,2,3). Without a parent the copy needs
    // the world position (1,3,3) as its own, or it would drop to (0,1,0).
    ExpectNear(bulbCopy->transform().position(), {1, 3, 3});

    GameObject* placed = f.scene.Instantiate(*f.lamp, Vector3{0, 0, 5}, Quaternion::Euler(0, 180, 0));
    ExpectNear(placed->transform().position(), {0, 0, 5});
    // The given pose replaces the lamp's own. The bulb's offset lies on the axis of the half turn,
    // so it stays straight above at (0,1,5).
    ExpectNear(placed->transform().GetChild(0)->position(), {0, 1, 5});
    ExpectNear(placed->transform().forward(), {0, 0, -1});
}

// A component whose references were never set is copied as it is, with empty references.
TEST(Instantiate, CopiesUnsetReferences) {
    CodeScene f;
    GameObject* bare = f.scene.CreateGameObject("Bare");
    bare->AddComponent<Probe>();  // target, recorder and asset all unset
    // Declared outside the macro, whose statement runs in a scope of its own, so the result can be
    // checked afterwards.
    GameObject* copy = nullptr;
    EXPECT_NO_THROW(copy = f.scene.Instantiate(*bare));
    ASSERT_NE(copy, nullptr);
    Probe* p = copy->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->target);
    EXPECT_FALSE(p->recorder);
    EXPECT_EQ(p->asset, nullptr);
}

TEST(Instantiate, AnInactiveOriginalGivesAnInactiveCopyThatWakesWhenActivated) {
    Original f;
    // Done before the scene starts; otherwise the original would already have woken and the counts
    // below would be off by one.
    f.bulb->SetActive(false);
    f.engine.StartScene();
    EXPECT_EQ(coretest::CountOf("bulb.Awake"), 0);
    GameObject* copy = f.scene.Instantiate(*f.bulb);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(coretest::CountOf("bulb.Awake"), 0);
    copy->SetActive(true);
    // The one Awake belongs to the copy, since the original is still inactive.
    EXPECT_EQ(coretest::CountOf("bulb.Awake"), 1);
}

}  // namespace
