/*
 * Checks how DoorsSetup turns the plain door objects of a loaded scene into working doors. Each
 * test appends objects to a common scene text; by the time loading returns, the setup has sorted
 * doors into lists by tag, given them an Animator and a Door, put them on pivots and set flags by
 * name. The tests then read those lists directly, or step frames to see a door swing or a ghost
 * walk in. A door and its pivot share an index in two parallel lists, and ghost triggers stay off
 * until they are enabled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HouseTest.h"
#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/house/Door.h"
#include "game/house/DoorsSetup.h"
#include "game/player/PlayerManager.h"

using namespace engine;
using Pomby::Door;
using Pomby::DoorsSetup;

namespace {

class DoorsSetupTest : public housetest::HouseTest {
protected:
    Scene* scene = nullptr;

    // The systems must be installed before Load(), because the scene text uses components that
    // belong to them. The scene pointer stays null until then.
    void SetUp() override {
        InstallAnimation(engine_);
        InstallPhysics(engine_);
        InstallAudio(engine_);
    }

    // The hub with the registry and a player whose sources the doors play; `doors` lists more objects.
    DoorsSetup* Load(const std::string& doors) {
        // The added text continues the objects list, so its entries must begin with the same
        // two-space indent. An empty string leaves just the hub and the player. The manager is
        // disabled but still supplies the opening sound.
        const std::string text = R"(
objects:
  - name: Internal
    tag: Internal
    components:
      - DoorsSetup: {doorAnim: door, stalciusAnim: drawer, doorDesneAnim: door_right, skryniaAnim: chest}
  - name: Player
    tag: Player
    components:
      - PlayerManager: {enabled: false, duruAtidarymas: OpenSound}
    children:
      - name: OpenSound
        components:
          - AudioSource: {clip: door_wood_open}
)" + doors;
        scene = &LoadText(text);
        return scene->Find("Internal")->GetComponent<DoorsSetup>();
    }

    // Advances in fixed frames, so 0.1 s makes six steps; the tolerance absorbs rounding in the
    // summed time.
    void Run(float seconds, float dt = 1 / 60.0f) {
        for (float t = 0; t < seconds - 1e-6f; t += dt) Step(1, dt);
    }
};

// Every kind, each with names from every list, and the flags they must end up with.
TEST_F(DoorsSetupTest, EachKindTakesItsControllerAndOnlyTheListsItTakes) {
    struct Case {
        const char* prefab;
        const char* tag;
        const char* name;
        const char* controller;
        // The flags expected on the Door. The one called stuck here is compared with Door::closed,
        // while locked is a separate flag.
        bool requiresKey, requiresBronzeKey, stuck, locked;
    };
    // Names repeat across kinds on purpose. Durys.007 needs the bronze key as a door or a
    // doorDesneMetal but gets no flag as a chest. The tag, not the prefab, decides the controller:
    // door_metal gets door when tagged doorMetal and door_right when tagged doorDesneMetal.
    const Case cases[] = {
        {"door_room", "door", "Durys.007", "door", false, true, false, false},
        {"door_room", "door", "DurysRudys.000", "door", false, false, false, true},
        {"door_room", "door", "SeifoDurys", "door", false, false, true, false},
        {"door_room", "door", "Rysotke.001Durys", "door", true, false, false, false},
        {"door_room", "door", "Kitchen", "door", false, false, false, false},
        {"wardrobe_door", "spinta", "DurysLigonineTipas2.005", "door", false, false, true, false},
        {"wardrobe_door", "spintaDesne", "DurysPozemiu.002", "door_right", false, false, false, true},
        {"door_metal", "doorMetal", "DurysLigonineTipas2.008", "door", true, false, false, false},
        {"door_metal", "doorDesneMetal", "SkydinesDurys", "door_right", false, false, true, false},
        {"door_metal", "doorDesneMetal", "Durys.007", "door_right", false, true, false, false},
        // Drawers, chests and right-hand room doors take only the open-at-start and simple-key lists.
        {"drawer", "stalcius", "SeifoDurys", "drawer", false, false, false, false},
        {"drawer", "stalcius", "DurysRudys.002", "drawer", false, false, false, false},
        {"drawer", "stalcius", "DurysPozemiu.005", "drawer", true, false, false, false},
        {"chest", "skrynia", "Durys.007", "chest", false, false, false, false},
        {"chest", "skrynia", "Rysotke.001Durys", "chest", true, false, false, false},
        {"door_right", "doorDesne", "DurysRudys.002", "door_right", false, false, false, false},
        {"door_right", "doorDesne", "Rysotke.004Durys", "door_right", false, false, false, false},
        {"door_right", "doorDesne", "DurysLigonineTipas2.008", "door_right", true, false, false, false},
    };
    std::string objects;
    for (const Case& c : cases)
        objects +=
            std::string("  - prefab: ") + c.prefab + "\n    name: " + c.name + "\n    tag: " + c.tag + "\n";
    Load(objects);

    std::vector<GameObject*> all = scene->AllObjects();
    size_t looked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.name);
        // A name alone is not enough to find the object, since Durys.007 occurs three times in the
        // table. Name and tag together are unique there, so a new row must not repeat a pair.
        GameObject* object = nullptr;
        for (GameObject* o : all)
            if (o->name == c.name && o->tag == c.tag) object = o;
        ASSERT_TRUE(object);
        Door* door = object->GetComponent<Door>();
        ASSERT_TRUE(door);
        auto* anim = object->GetComponent<Animator>();
        ASSERT_TRUE(anim);
        // The Door must hold the Animator of its own object, otherwise a press would move nothing
        // or move another door.
        EXPECT_EQ(door->doorAnim.get(), anim) << "the Door found the Animator added before it";
        ASSERT_TRUE(anim->runtimeAnimatorController);
        EXPECT_EQ(anim->runtimeAnimatorController->name, c.controller);
        EXPECT_EQ(door->requiresKey, c.requiresKey);
        EXPECT_EQ(door->requiresBronzeKey, c.requiresBronzeKey);
        EXPECT_EQ(door->closed, c.stuck);
        EXPECT_EQ(door->locked, c.locked);
        EXPECT_FALSE(door->opened);
        EXPECT_FALSE(door->doorState);
        ++looked;
    }
    // Confirms that the loop reached the end of the table, one object for each row.
    EXPECT_EQ(looked, std::size(cases));
}

TEST_F(DoorsSetupTest, TheListsHoldEachKindInTheOrderFoundWithTheirPivots) {
    auto* setup = Load(R"(
  - {prefab: door_room, name: A}
  - {prefab: drawer, name: Stalcius1}
  - {prefab: door_room, name: B}
  - {prefab: door_metal, name: M, tag: doorDesneMetal}
)");
    // The sizes are asserted before any indexing, because reading past the end of a vector is
    // undefined. The drawer between A and B does not count here, and M goes to the metal lists
    // because its tag overrides the prefab's.
    ASSERT_EQ(setup->doorsArray.size(), 2u);
    EXPECT_EQ(setup->doorsArray[0]->name, "A");
    EXPECT_EQ(setup->doorsArray[1]->name, "B");
    ASSERT_EQ(setup->doorsParent.size(), 2u);
    // A pivot's name is the door's name, then Parent, then its index within the kind. B is the
    // third object in the text but the second room door, hence BParent1.
    EXPECT_EQ(setup->doorsParent[0]->name, "AParent0");
    EXPECT_EQ(setup->doorsParent[1]->name, "BParent1");
    ASSERT_EQ(setup->stalciaiParent.size(), 1u);
    EXPECT_EQ(setup->stalciaiParent[0]->name, "Stalcius1Parent0") << "counted within the kind";
    ASSERT_EQ(setup->doorsDesneArrayMetal.size(), 1u);
    EXPECT_EQ(setup->doorsDesneParentMetal[0]->name, "MParent0");
    // Kinds the scene lacks give empty lists.
    for (const auto* list :
         {&setup->doorsDesneArray, &setup->doorsDesneParent, &setup->skryniaArray, &setup->skryniaParent,
          &setup->spintosArray, &setup->spintosParent, &setup->spintosDesneArray, &setup->spintosDesneParent,
          &setup->doorsArrayMetal, &setup->doorsParentMetal})
        EXPECT_TRUE(list->empty());
    // Doors and pivots are matched by index alone, so an entry added to or dropped from one list
    // would pair the later doors with the wrong pivots.
    for (size_t i = 0; i < setup->doorsArray.size(); ++i)
        EXPECT_EQ(setup->doorsArray[i]->transform().parent(), &setup->doorsParent[i]->transform());
}

TEST_F(DoorsSetupTest, ASceneWithoutDoorsBuildsEmptyLists) {
    auto* setup = Load("");
    ASSERT_TRUE(setup);
    EXPECT_TRUE(setup->doorsArray.empty());
    EXPECT_TRUE(setup->stalciaiArray.empty());
    EXPECT_TRUE(setup->doorsTriggersEnemy.empty());
    // With no triggers in the list, both calls must simply do nothing.
    setup->EnableDoorTriggers();
    setup->DisableDoorTriggers();
}

TEST_F(DoorsSetupTest, TwoDoorsOfTheSameNameBothTakeTheFlag) {
    auto* setup = Load(R"(
  - {prefab: door_room, name: DurysRudys.000}
  - {prefab: door_room, name: DurysRudys.000, position: [3, 0, 0]}
)");
    ASSERT_EQ(setup->doorsArray.size(), 2u);
    // The flag goes to each door that bears the listed name, not just the first one found. The
    // pivots still differ, because their names end in the index.
    for (auto& o : setup->doorsArray) EXPECT_TRUE(o->GetComponent<Door>()->locked);
    EXPECT_EQ(setup->doorsParent[0]->name, "DurysRudys.000Parent0");
    EXPECT_EQ(setup->doorsParent[1]->name, "DurysRudys.000Parent1");
}

TEST_F(DoorsSetupTest, TheOutsideDoorOpensAtStartWithItsSound) {
    auto* setup = Load(R"(
  - {prefab: door_room, name: durysLauko}
  - {prefab: door_room, name: Other, position: [3, 0, 0]}
)");
    Door* outside = setup->doorsArray[0]->GetComponent<Door>();
    Door* other = setup->doorsArray[1]->GetComponent<Door>();
    EXPECT_TRUE(outside->opened);
    EXPECT_FALSE(other->opened);
    auto* sound = scene->Find("Player/OpenSound")->GetComponent<AudioSource>();
    // Nothing has pressed the door and no frame has been stepped by the test, so the sound must
    // come from the setup opening it during the load.
    EXPECT_TRUE(sound->isPlaying());
    Run(1.5f);
    EXPECT_TRUE(outside->doorState);
    EXPECT_FALSE(other->doorState);
    // The door starts with no rotation relative to its pivot, and the pivot does not turn with it.
    // The angle between the two is therefore the swing itself.
    EXPECT_GT(
        Quaternion::Angle(outside->transform().rotation(), setup->doorsParent[0]->transform().rotation()),
        45.0f)
        << "it swung about its pivot";
}

TEST_F(DoorsSetupTest, ThePivotTakesTheDoorsPlaceAndTheDoorKeepsItsWorldPose) {
    // A door inside a turned, moved room: its world pose is what must survive.
    const char* room = R"(
  - name: Hall
    position: [1, 0, 2]
    rotation: [0, 60, 0]
    children:
      - {prefab: door_room, name: FrontDoor, position: [3, 0.1, 5], rotation: [0, 30, 0]}
)";
    // Works out the expected pose by hand: the parent's rotation turns the local offset before the
    // parent's position is added. Both rotations are about the y axis, so 60 and 30 degrees give a
    // door turned 90 degrees in the world.
    const Quaternion hallRot = Quaternion::Euler(0, 60, 0);
    const Vector3 wantPos = Vector3{1, 0, 2} + hallRot * Vector3{3, 0.1f, 5};
    const Quaternion wantRot = hallRot * Quaternion::Euler(0, 30, 0);
    // A point away from the hinge shows a wrong rotation that the door's own position would hide,
    // since that position does not move when the door turns in place.
    const Vector3 wantLeaf = wantPos + wantRot * Vector3{0.45f, 1, 0};
    auto* setup = Load(room);
    // Using at() makes an empty list throw, which GoogleTest reports as a failure, where plain
    // indexing would be undefined.
    GameObject* door = setup->doorsArray.at(0).get();
    GameObject* pivot = setup->doorsParent.at(0).get();
    ASSERT_TRUE(door && pivot);
    EXPECT_EQ(pivot->name, "FrontDoorParent0");
    EXPECT_EQ(door->transform().parent(), &pivot->transform());
    // The pivot carries the whole pose and the door sits at its origin, so turning the door
    // locally swings it about the pivot's place.
    EXPECT_EQ(door->transform().localPosition(), Vector3::zero());
    EXPECT_LT(Quaternion::Angle(door->transform().localRotation(), Quaternion::identity()), 1e-3f)
        << "the identity on its pivot";
    EXPECT_LT(Vector3::Distance(pivot->transform().position(), wantPos), 1e-4f);
    EXPECT_LT(Quaternion::Angle(pivot->transform().rotation(), wantRot), 1e-2f);
    EXPECT_LT(Vector3::Distance(door->transform().position(), wantPos), 1e-4f);
    EXPECT_LT(Quaternion::Angle(door->transform().rotation(), wantRot), 1e-2f);
    EXPECT_LT(Vector3::Distance(door->transform().Find("Leaf")->position(), wantLeaf), 1e-4f);
}

TEST_F(DoorsSetupTest, GhostTriggersAreOffAtStartAndSwitchBackOnSkippingDestroyedOnes) {
    auto* setup = Load(R"(
  - {prefab: door_room, name: A}
  - {prefab: door_right, name: B, position: [3, 0, 0]}
  - {prefab: door_metal, name: C, position: [6, 0, 0]}
)");
    ASSERT_EQ(setup->doorsTriggersEnemy.size(), 3u);
    for (auto& t : setup->doorsTriggersEnemy) {
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->activeSelf());
        EXPECT_TRUE(t->transform().parent()->gameObject().GetComponent<Door>()) << "a child of its door";
    }
    // Takes the middle trigger away so that the calls below meet an empty reference between two
    // live ones. The destroyed entry keeps its slot, which is why the third trigger is still found
    // at index 2.
    GameObject* gone = setup->doorsTriggersEnemy[1].get();
    scene->Destroy(gone);
    Step();
    ASSERT_FALSE(setup->doorsTriggersEnemy[1]);

    setup->EnableDoorTriggers();
    EXPECT_TRUE(setup->doorsTriggersEnemy[0]->activeSelf());
    EXPECT_TRUE(setup->doorsTriggersEnemy[2]->activeSelf());
    setup->DisableDoorTriggers();
    EXPECT_FALSE(setup->doorsTriggersEnemy[0]->activeSelf());
    EXPECT_FALSE(setup->doorsTriggersEnemy[2]->activeSelf());
    // The operations are reachable by name, as the hunt and the outro call them.
    EXPECT_EQ(scene->Find("Internal")->SendMessage("EnableDoorTriggers"), 1);
    // The triggers were switched off just before, so an active one proves that the message ran the
    // method and did not merely find a receiver.
    EXPECT_TRUE(setup->doorsTriggersEnemy[0]->activeSelf());
}

TEST_F(DoorsSetupTest, OnceTheHuntBeginsTheGhostOpensALockedDoorItWalksInto) {
    auto* setup = Load(R"(
  - {prefab: door_room, name: DurysRudys.000}
  - name: Ghost
    tag: enemy
    position: [0.45, 1, -5]
    components:
      - CapsuleCollider: {radius: 0.3, height: 1.8}
)");
    Door* door = setup->doorsArray.at(0)->GetComponent<Door>();
    ASSERT_TRUE(door->locked);
    GameObject* ghost = scene->Find("Ghost");
    // The first approach happens while the trigger objects are inactive, so standing at the door
    // must not start anything.
    ghost->transform().SetPosition({0.45f, 1, -0.5f});
    Run(0.5f);
    EXPECT_FALSE(door->doorAnim->IsTriggerSet("OpenDoor"));
    EXPECT_EQ(door->doorAnim->currentStateName(), "Closed") << "the triggers are off before the hunt";

    // The ghost is taken out again and some frames pass before the triggers go on. Its return is
    // then a fresh entry, not a body that was already inside when the volume became active.
    ghost->transform().SetPosition({0.45f, 1, -5});
    Run(0.1f);
    setup->EnableDoorTriggers();
    ghost->transform().SetPosition({0.45f, 1, -0.5f});
    Run(1.5f);
    // The door opened although it is still flagged as locked: that flag does not hold back the
    // ghost.
    EXPECT_TRUE(door->doorState);
}

}  // namespace
