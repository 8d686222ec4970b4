/*
 * Checks how doors open, close, pause and react to a visitor, using scenes built in code. The
 * fixture installs animation, physics and audio, then makes a player whose manager holds the sound
 * sources that doors play. A test builds a door with an Animator, starts the scene and steps
 * frames. A press sets an Animator trigger and starts a sound at once, while doorState changes
 * only when the motion ends, so sounds and triggers are read straight after a call and doorState
 * after some time has passed. Later tests drive the same doors through DoorTrigger and check the
 * last chapter's scare.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "HouseTest.h"
#include "engine/physics/Physics.h"
#include "game/house/Door.h"
#include "game/player/PlayerManager.h"
#include "game/story/Apparitions.h"
#include "game/core/Layers.h"

using namespace engine;
using Pomby::Door;
using Pomby::DoorTrigger;
using Pomby::PlayerManager;

namespace {

using SoundField = Ref<AudioSource> PlayerManager::*;

const std::map<std::string, SoundField>& SoundFields() {
    // Pointers to members let one loop create, poll and stop the sources without naming each
    // field. A std::map iterates in key order, so Playing() reports names alphabetically, and an
    // expected list of two or more names would have to be sorted the same way.
    static const std::map<std::string, SoundField> fields{
        {"duruAtidarymas", &PlayerManager::duruAtidarymas},
        {"duruUzdarymas", &PlayerManager::duruUzdarymas},
        {"duruAtidarymasMetalas", &PlayerManager::duruAtidarymasMetalas},
        {"duruUzdarymasMetalas", &PlayerManager::duruUzdarymasMetalas},
        {"spintosAtidarymas", &PlayerManager::spintosAtidarymas},
        {"spintosUzdarymas", &PlayerManager::spintosUzdarymas},
        {"stalcius", &PlayerManager::stalcius},
    };
    return fields;
}

class DoorTest : public housetest::HouseTest {
protected:
    Scene* scene = nullptr;
    PlayerManager* pm = nullptr;

    void SetUp() override {
        InstallAnimation(engine_);
        InstallPhysics(engine_);
        InstallAudio(engine_);
        scene = &NewScene();

        GameObject* player = scene->CreateGameObject("Player");
        player->tag = "Player";
        player->transform().SetPosition({4, 0, -2});
        pm = player->AddComponent<PlayerManager>();
        // The door only reads the player's sound sources; the player's own frame is not under test.
        pm->enabled = false;
        // The manager's fields are wired by hand because no scene text fills them here. Playing()
        // and StopSounds() dereference these pointers without a check, so they rely on this loop
        // having covered the whole table.
        for (const auto& [name, field] : SoundFields()) {
            auto* source = scene->CreateGameObject(name, &player->transform())->AddComponent<AudioSource>();
            source->clip = std::make_shared<AudioClip>();
            // The clip has to be long enough to be heard right after a press. It also outlasts
            // short runs, which is why a test that has stepped only 0.3 s stops the sounds before
            // listening for the next one.
            source->clip->samples.assign(22050, 0.1f);  // one second
            pm->*field = source;
        }
    }

    // A door as the registry builds it: an Animator with the kind's controller, then the Door.
    Door* MakeDoor(const std::string& name, const std::string& tag, const std::string& controller = "door",
                   bool withBox = true) {
        GameObject* o = scene->CreateGameObject(name);
        o->tag = tag;
        o->layer = Pomby::Layers::CamRayCast;
        if (withBox) o->AddComponent<BoxCollider>()->size = {0.9f, 2, 0.05f};
        auto* anim = o->AddComponent<Animator>();
        // The Animator and its controller come before the Door because the trigger test uses
        // doorAnim as soon as this function returns. The cast gives null if the asset is of
        // another type.
        anim->runtimeAnimatorController = std::dynamic_pointer_cast<AnimatorController>(
            engine_.types().LoadAsset("AnimatorController", controller));
        return o->AddComponent<Door>();
    }

    // Steps whole frames until the time is used up; 0.5 s at 1/60 s makes 30 steps. The small
    // tolerance stops a rounding shortfall in the summed time from adding one more frame.
    void Run(float seconds, float dt = 1 / 60.0f) {
        for (float t = 0; t < seconds - 1e-6f; t += dt) Step(1, dt);
    }

    std::vector<std::string> Playing() const {
        std::vector<std::string> out;
        for (const auto& [name, field] : SoundFields())
            if ((pm->*field)->isPlaying()) out.push_back(name);
        return out;
    }
    void StopSounds() {
        for (const auto& [name, field] : SoundFields()) (pm->*field)->Stop();
    }
};

// What one door tag should do. An empty sound list means that the door must move in silence, not
// that the sound goes unchecked.
struct KindCase {
    const char* tag;
    const char* controller;
    std::vector<std::string> opening;  // sources heard when it opens
    std::vector<std::string> closing;
    bool colliderOffWhileMoving;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KindCase. Without it, a failure would print the parameter as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.tag;
}

class DoorKindTest : public DoorTest, public ::testing::WithParamInterface<KindCase> {};

// Follows one door through a full cycle and a second opening. After the first press it is still
// opening at 0.5 s and open by 1.5 s; after the second it is still closing at 0.4 s and closed by
// 1.9 s. A clip with other timings would need these waits changed.
TEST_P(DoorKindTest, OpensAndClosesWithItsSoundsAndStateChangesOnlyAtTheEvents) {
    const KindCase& c = GetParam();
    Door* door = MakeDoor("D", c.tag, c.controller);
    engine_.StartScene();
    Step();
    auto* box = door->GetComponent<BoxCollider>();
    Transform& t = door->transform();
    const Vector3 restPos = t.position();
    const Quaternion restRot = t.rotation();
    // Adds a distance to an angle so that one number covers both a drawer that slides and a door
    // that turns. The sum has no unit and serves only for comparison with a threshold.
    auto moved = [&] {
        return Vector3::Distance(t.position(), restPos) + Quaternion::Angle(t.rotation(), restRot);
    };
    ASSERT_EQ(door->doorAnim.get(), door->GetComponent<Animator>());
    ASSERT_EQ(door->pManager.get(), pm);

    // closed -> opening
    door->OpenCloseDoor();
    // No frame is stepped between the press and these two checks: the sound and the collider must
    // change inside the call itself.
    EXPECT_EQ(Playing(), c.opening);
    EXPECT_EQ(box->enabled, !c.colliderOffWhileMoving);
    Run(0.5f);
    EXPECT_FALSE(door->doorState) << "still opening: the caption keeps its state";
    EXPECT_GT(moved(), 0.05f);

    // opening -> open, at the end-of-opening event
    Run(1.0f);
    EXPECT_TRUE(door->doorState);
    EXPECT_FALSE(door->doorAnim->enabled) << "the disabled Animator holds the door open";
    EXPECT_TRUE(box->enabled);
    const Vector3 openPos = t.position();
    Run(1.0f);
    EXPECT_LT(Vector3::Distance(t.position(), openPos), 1e-5f);

    // open -> closing
    StopSounds();
    // With doorState now true, the same call takes the closing path. The Animator was disabled to
    // hold the door open, so it has to be switched on again or the closing would not play.
    door->OpenCloseDoor();
    EXPECT_TRUE(door->doorAnim->enabled);
    EXPECT_EQ(Playing(), c.closing);
    EXPECT_EQ(box->enabled, !c.colliderOffWhileMoving);
    Run(0.4f);
    EXPECT_TRUE(door->doorState) << "still closing";

    // closing -> closed, at the end-of-closing event
    Run(1.5f);
    EXPECT_FALSE(door->doorState);
    EXPECT_TRUE(box->enabled);
    EXPECT_LT(moved(), 0.02f);

    // and it opens again
    StopSounds();
    // A second cycle shows that the first left nothing behind that blocks a press, such as a
    // disabled Animator.
    door->OpenCloseDoor();
    Run(1.5f);
    EXPECT_TRUE(door->doorState);
}

// The tag becomes the test's name, so tags must be unique and hold only letters, digits or
// underscores. The Untagged row shows that an unknown tag costs a door its sounds but not its
// motion.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DoorKindTest,
    ::testing::Values(
        KindCase{"door", "door", {"duruAtidarymas"}, {"duruUzdarymas"}, true},
        KindCase{"doorDesne", "door_right", {"duruAtidarymas"}, {"duruUzdarymas"}, true},
        KindCase{"doorMetal", "door", {"duruAtidarymasMetalas"}, {"duruUzdarymasMetalas"}, true},
        KindCase{"doorDesneMetal", "door_right", {"duruAtidarymasMetalas"}, {"duruUzdarymasMetalas"}, true},
        KindCase{"stalcius", "drawer", {"stalcius"}, {"stalcius"}, false},
        KindCase{"spinta", "door", {"spintosAtidarymas"}, {"spintosUzdarymas"}, false},
        KindCase{"spintaDesne", "door_right", {"spintosAtidarymas"}, {"spintosUzdarymas"}, false},
        KindCase{"skrynia", "chest", {"spintosAtidarymas"}, {"spintosUzdarymas"}, false},
        KindCase{"Untagged", "door", {}, {}, false}),
    [](const ::testing::TestParamInfo<KindCase>& p) { return std::string(p.param.tag); });

TEST_F(DoorTest, PressingAgainWhileOpeningRetriggersTheOpening) {
    Door* door = MakeDoor("D", "door");
    engine_.StartScene();
    Step();
    door->OpenCloseDoor();
    Run(0.3f);
    ASSERT_FALSE(door->doorState);
    ASSERT_FALSE(door->doorAnim->IsTriggerSet("OpenDoor")) << "the first press was taken by the opening";
    StopSounds();

    // doorState is still false in mid-swing, so this press counts as another opening. Its trigger
    // stays pending, unlike the first, which the Animator had already taken.
    door->OpenCloseDoor();
    EXPECT_TRUE(door->doorAnim->IsTriggerSet("OpenDoor"));
    EXPECT_EQ(Playing(), std::vector<std::string>{"duruAtidarymas"})
        << "the opening sound again, not the closing";
    Run(1.0f);
    EXPECT_TRUE(door->doorState) << "the opening runs on to its end";
}

TEST_F(DoorTest, ADoorWithoutABoxColliderOrPlayerStillWorks) {
    // Only the manager component goes; the player object stays. The frame that follows lets the
    // removal take effect before the door is built, so the Door has no manager to find.
    scene->Destroy(pm);
    Step();
    Door* door = MakeDoor("D", "door", "door", /*withBox=*/false);
    engine_.StartScene();
    Step();
    EXPECT_FALSE(door->pManager);
    door->OpenCloseDoor();
    Run(1.5f);
    EXPECT_TRUE(door->doorState);
    door->OpenCloseDoor();
    Run(1.5f);
    EXPECT_FALSE(door->doorState);
}

TEST_F(DoorTest, PauseFreezesTheNextOpeningOnlyAfterTheDelay) {
    struct Case {
        float waited;
        bool frozen;
    };
    // The two waits lie on either side of the delay: after 1 s the pause is still waiting, after
    // 2.5 s it is due.
    for (Case c : {Case{1.0f, false}, Case{2.5f, true}}) {
        SCOPED_TRACE(c.waited);
        Door* door = MakeDoor("D", "door");
        engine_.StartScene();
        Step();
        door->PauseAnimation();
        EXPECT_TRUE(door->pause);
        EXPECT_FLOAT_EQ(door->pauseTimeInit, Time::time());
        Run(c.waited);
        door->OpenDoor();
        EXPECT_TRUE(door->doorAnim->IsTriggerSet("OpenDoor"));
        // When the delay has passed, the opening uses up the pause: the flag clears and the
        // Animator stops with its trigger set but not played. Before that, the flag stays set for
        // a later opening and the Animator runs on.
        EXPECT_EQ(door->pause, !c.frozen);
        EXPECT_EQ(door->doorAnim->enabled, !c.frozen);

        door->ResumeAnimation();
        EXPECT_FALSE(door->pause);
        EXPECT_TRUE(door->doorAnim->enabled);
        scene->Destroy(&door->gameObject());
        Step();
    }
}

TEST_F(DoorTest, CloseDoorWithNoSoundOnlyResumesTheAnimation) {
    Door* door = MakeDoor("D", "door");
    engine_.StartScene();
    Step();
    door->OpenCloseDoor();
    Run(1.5f);
    ASSERT_TRUE(door->doorState);
    StopSounds();
    door->CloseDoorWithNoSound();
    EXPECT_TRUE(door->doorAnim->enabled);
    EXPECT_TRUE(Playing().empty());
    // An ordinary press on a door with this tag switches the box off while it moves. The silent
    // close leaves it on, yet the end of the clip still clears doorState.
    EXPECT_TRUE(door->GetComponent<BoxCollider>()->enabled);
    Run(1.5f);
    EXPECT_FALSE(door->doorState);
}

// ---- DoorTrigger ------------------------------------------------------------------------------

struct TriggerCase {
    const char* name;
    const char* visitorTag;
    // Puts the door in its starting condition before the visitor arrives. Lambdas without captures
    // convert to this plain function pointer.
    void (*prepare)(Door&);
    bool opens;
};

// Only closed and requiresKey hold the ghost back on a shut door; locked and requiresBronzeKey do
// not stop it.
TEST_F(DoorTest, TheGhostOpensTheDoorsItWalksIntoUnlessStuckOrNeedingTheSimpleKey) {
    const TriggerCase cases[] = {
        {"plain", "enemy", [](Door&) {}, true},
        {"locked", "enemy", [](Door& d) { d.locked = true; }, true},
        {"bronze key", "enemy", [](Door& d) { d.requiresBronzeKey = true; }, true},
        {"stuck", "enemy", [](Door& d) { d.closed = true; }, false},
        {"simple key", "enemy", [](Door& d) { d.requiresKey = true; }, false},
        {"already open", "enemy", [](Door& d) { d.PauseDoorAnimation(); }, false},
        {"the player", "Player", [](Door&) {}, false},
        {"untagged", "Untagged", [](Door&) {}, false},
    };
    engine_.StartScene();
    Step();
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Door* door = MakeDoor(std::string("D ") + c.name, "door");
        GameObject* trigger = scene->CreateGameObject("Trigger", &door->transform());
        trigger->tag = "doorTrigger";
        trigger->AddComponent<BoxCollider>()->isTrigger = true;
        auto* dt = trigger->AddComponent<DoorTrigger>();
        GameObject* visitor = scene->CreateGameObject("Visitor");
        visitor->tag = c.visitorTag;
        auto* body = visitor->AddComponent<CapsuleCollider>();
        c.prepare(*door);
        const bool wasOpen = door->doorState;
        const bool animOn = door->doorAnim->enabled;

        // Calling the handler directly leaves out physics, and no frame runs before the checks, so
        // a trigger set here cannot yet have been taken by the Animator.
        dt->OnTriggerEnter(*body);
        EXPECT_EQ(door->doorAnim->IsTriggerSet("OpenDoor"), c.opens);
        EXPECT_EQ(door->doorState, wasOpen);
        EXPECT_EQ(door->doorAnim->enabled, animOn) << "an open door is not closed by the ghost";
        scene->Destroy(&door->gameObject());
        scene->Destroy(visitor);
        Step();
    }
}

TEST_F(DoorTest, TheGhostWalkingIntoTheTriggerVolumeOpensTheDoor) {
    Door* door = MakeDoor("D", "door");
    door->locked = true;
    GameObject* trigger = scene->CreateGameObject("Trigger", &door->transform());
    trigger->tag = "doorTrigger";
    trigger->layer = Pomby::Layers::NotInteractWithPlayer;
    auto* volume = trigger->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    // A depth of 1.4 reaches 0.7 to either side of the door. The ghost at z -5 is well outside,
    // and at z -0.4 it is inside.
    volume->size = {1, 2, 1.4f};
    trigger->AddComponent<DoorTrigger>();
    GameObject* ghost = scene->CreateGameObject("Ghost");
    ghost->tag = "enemy";
    ghost->transform().SetPosition({0, 1, -5});
    auto* body = ghost->AddComponent<CapsuleCollider>();
    body->radius = 0.3f;
    engine_.StartScene();
    Run(0.2f);
    EXPECT_FALSE(door->doorAnim->IsTriggerSet("OpenDoor"));
    EXPECT_EQ(door->doorAnim->currentStateName(), "Closed");

    ghost->transform().SetPosition({0, 1, -0.4f});
    Run(0.1f);
    // The state name is checked instead of the trigger because the Animator may already have taken
    // the trigger during these frames.
    EXPECT_NE(door->doorAnim->currentStateName(), "Closed") << "the ghost's entry started the opening";
    Run(1.5f);
    EXPECT_TRUE(door->doorState);
}

// ---- The last chapter's toilet-door scare --------------------------------------------------------

TEST_F(DoorTest, TheScareHookRunsOnlyInTheLastChapterForTheToiletDoorAfterStepOne) {
    struct Case {
        const char* what;
        int sceneNo;
        const char* doorName;
        bool step1;
        bool fires;
    };
    // Each row after the first breaks a single condition, so a failure points to the check that
    // was lost.
    const Case cases[] = {
        {"all conditions", 4, "TualetetoDurys.002", true, true},
        {"other chapter", 3, "TualetetoDurys.002", true, false},
        {"other door", 4, "TualetetoDurys.001", true, false},
        {"before step one", 4, "TualetetoDurys.002", false, false},
    };
    GameObject* holder = scene->CreateGameObject("Scarejump17");
    auto* scare = holder->AddComponent<Scarejump13>();
    GameObject* mark = scene->CreateGameObject("EndMark");
    scare->scareJumpPositionEnd1 = mark;
    engine_.StartScene();
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A firing case moves the mark onto the player, so its place and the step flags are set
        // afresh for each row.
        mark->transform().SetPosition({-7, 0, 9});
        scare->step1Activated = c.step1;
        scare->step2Activated = false;
        Door* door = MakeDoor(c.doorName, "door");
        door->sceneNo = c.sceneNo;
        // This call sets doorState at once, without playing the clip, and the scare must react
        // within it: nothing is stepped before the checks.
        door->PauseDoorAnimation();
        EXPECT_TRUE(door->doorState);
        EXPECT_EQ(scare->step2Activated, c.fires) << "the glide was set off";
        const Vector3 expected = c.fires ? pm->transform().position() : Vector3{-7, 0, 9};
        EXPECT_LT(Vector3::Distance(mark->transform().position(), expected), 1e-5f);
        scene->Destroy(&door->gameObject());
        Step();
    }
}

}  // namespace
