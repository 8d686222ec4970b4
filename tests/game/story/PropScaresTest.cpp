// The scares of props, doors and pictures in the kit's chapter, with the objects they find by name
// and the doors the door registry builds. Triggers are entered by calling them with some collider,
// as the physics does; their volumes float out of everyone's way.

#include "game/story/PropScares.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StoryTest.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Ui.h"
#include "game/ghost/EnemyManager.h"
#include "game/house/Door.h"
#include "game/house/Props.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"

using namespace engine;
using namespace Pomby;

namespace {

// Makes twelve scene entries numbered from 1 and tagged door, in a row at the given x. Entry i
// stands at z = -20 - 2i, so the row runs from -22 to -44 in steps of two. No Door component is
// written here: tagging is enough for the registry to build one, which is what DoorNamed later
// fetches.
std::string Doors(const std::string& prefix, float x) {
    std::string out;
    for (int i = 1; i <= 12; ++i)
        out += "  - {name: " + prefix + std::to_string(i) + ", tag: door, position: [" + std::to_string(x) + ", 1, " +
               std::to_string(-20 - 2 * i) + "], components: [BoxCollider: {size: [1, 2, 0.1]}]}\n";
    return out;
}

// Writes the door1 to door12 bindings as the inside of a one-line YAML map, for example "door1:
// /HuntDoor1, door2: /HuntDoor2, ". The text ends in a comma and a space, so a further field can
// follow directly; YAML also accepts that comma just before the closing brace, as the Scarejump16
// volume needs.
std::string DoorFields(const std::string& prefix) {
    std::string out;
    for (int i = 1; i <= 12; ++i) out += "door" + std::to_string(i) + ": /" + prefix + std::to_string(i) + ", ";
    return out;
}

// Makes a trigger box at x = 40, z = 40 and the given height. With an empty component the entry
// holds the collider alone, which is enough for volumes whose on or off state is the thing being
// tested.
std::string Volume(const std::string& name, float height, const std::string& component) {
    return "  - {name: " + name + ", position: [40, " + std::to_string(height) +
           ", 40], components: [BoxCollider: {isTrigger: true}" + (component.empty() ? "" : ", " + component) + "]}\n";
}

// Appends the scares to the shared chapter text, so each entry must keep the two-space list indent
// that continues its object list. Paths with a leading slash name objects from the root, which is
// why sounds are bound as /Sounds/Hello and so on.
std::string ScaresScene() {
    std::string s = storytest::kChapter;
    s += R"(  - name: Scarejump2
    components: [Scarejump2: {objectToPosition: /Pot, objectToPosition2: /Jar, bronzeKey: /Sounds/KeyFell}]
  - {name: Pot, position: [2, 0.1, 9], components: [AudioSource: {clip: end_sting}]}
  - {name: Jar, position: [2.5, 0.1, 9]}
  - name: Sounds
    children:
      - {name: KeyFell, components: [AudioSource: {clip: end_sting}]}
      - {name: Hello, components: [AudioSource: {clip: end_sting}]}
      - {name: Creak, components: [AudioSource: {clip: end_sting}]}
      - {name: Knock, components: [AudioSource: {clip: end_sting}]}
      - {name: StrangerLine, components: [AudioSource: {clip: end_sting}]}
      - {name: Bang, components: [AudioSource: {clip: end_sting}]}
  - {name: durysLauko, tag: door, position: [10, 1, 10], components: [BoxCollider: {size: [1, 2, 0.1]}]}
  - {name: carDamaged, components: [AudioSource: {clip: end_sting, playOnAwake: true, loop: true}]}
  - {name: MalibuCarRusty, components: [AudioSource: {clip: end_sting, playOnAwake: true, loop: true}]}
  - {name: CarLight, components: [Light: {}]}
  - name: PS_flame
    children:
      - name: Flames
        components: [ParticleSystem: {}]
        children:
          - {name: DeepFlames, components: [ParticleSystem: {}]}
  - name: PS_flame (3)
    children:
      - {name: Flames3, components: [ParticleSystem: {}]}
  - {name: KedeGrandma.001, position: [20, 0.5, 20], components: [BoxCollider: {}, Rigidbody: {}, SupasiKede: {active: false}]}
  - {name: ClockHand, components: [SukasiRodykle: {}]}
  - {name: Book, position: [0, 30, 30], components: [BoxCollider: {}, Rigidbody: {isKinematic: true, useGravity: false}]}
  - name: Scarejump18
    components: [Scarejump18: {pav1: /Pav1, pav2: /Pav2, pav3: /Pav3, pav4: /Pav4, pav5: /Pav5, pav6: /Pav6, pav7: /Pav7, pav8: /Pav8, pav9: /Pav9, pav10: /Pav10}]
  - name: Scarejump22
    components: [Scarejump22: {paveikslas: /Pav6}]
    children:
      - {name: Trigger22, position: [40, 110, 40], components: [BoxCollider: {isTrigger: true}, ScarejumpTrigger22: {}]}
  - name: Scarejump20
    components: [Scarejump20: {)" + DoorFields("CellDoor") + R"(audioB: /Sounds/Bang}]
    children:
      - {name: Trigger20, position: [40, 112, 40], components: [BoxCollider: {isTrigger: true}, ScarejumpTrigger20: {}]}
)";
    // Pictures with their own renderer, and framed ones whose canvas is a child.
    for (int i = 1; i <= 5; ++i) s += "  - {name: Pav" + std::to_string(i) + ", components: [MeshRenderer: {}]}\n";
    // Pictures 6 to 10 come from the portrait prefab, so their renderer sits on a child. Canvas()
    // has to cope with both builds, and the scares as well.
    for (int i = 6; i <= 10; ++i) s += "  - {prefab: props/portrait_frame, name: Pav" + std::to_string(i) + "}\n";
    // The two rows stand ten units apart in x. CellDoor1 to CellDoor12 belong to Scarejump20 and
    // HuntDoor1 to HuntDoor12 to Scarejump16, so neither scare touches the doors of the other.
    s += Doors("CellDoor", -30) + Doors("HuntDoor", -40);
    s += Volume("Scarejump2Trigger", 100, "Scarejump2Trigger: {}");
    s += Volume("Scarejump3Trigger", 102, "Scarejump3Trigger: {helloAudio: /Sounds/Hello, carDamagedLight: /CarLight}");
    s += Volume("Scarejump9Trigger1", 104, "Scarejump9Trigger: {}");
    s += Volume("Scarejump9Trigger2", 106, "Scarejump9Trigger2: {audioTrack: /Sounds/Creak}");
    s += Volume("Scarejump11Trigger", 108,
                "Scarejump11Trigger: {audioSound: /Sounds/Knock, strangerSound: /Sounds/StrangerLine}");
    s += Volume("Scarejump16Trigger", 114, "Scarejump16Trigger: {" + DoorFields("HuntDoor") + "}");
    // The object name and the component differ here: KnygaKrentaTrigger carries the
    // Scarejump17Trigger component, while the object named Scarejump17Trigger is one of the bare
    // volumes added further down. Tests look up volumes by object name.
    s += Volume("KnygaKrentaTrigger", 116, "Scarejump17Trigger: {knygaRB: /Book}");
    s += Volume("Scarejump18Trigger", 118, "Scarejump18Trigger: {}");
    s += Volume("ScarejumpTrigger23", 120, "ScarejumpTrigger23: {sukasi: /ClockHand}");
    for (const char* silenced : {"Scarejump14Trigger", "Scarejump14Trigger2", "Scarejump17Trigger"})
        s += Volume(silenced, 130, "");
    return s;
}

class PropScares : public storytest::ChapterTest {
protected:
    // The scene text goes to the base fixture, which is constructed anew for every test, so a test
    // can change objects without affecting the next.
    PropScares() : ChapterTest(ScaresScene()) {}

    // Opens the chapter and lets 0.3 s pass before the test looks at anything, so that start-up
    // work is done. A door that is opened at the start needs longer than this, so tests that
    // depend on it run further frames themselves.
    void OpenChapter(int n) {
        Open(n);
        Run(0.3f);
    }

    template <class T>
    void Enter(const std::string& volume) {
        // The handler is called directly, so a volume can be entered again even after its collider
        // was switched off. The failed assertion leaves this helper but not the calling test. The
        // floor's collider stands in for the visitor, and the one frame that follows lets the
        // effects of the entry show.
        auto* trigger = Get<T>(volume);
        ASSERT_NE(trigger, nullptr) << volume;
        trigger->OnTriggerEnter(*Get<BoxCollider>("Floor"));
        Step();
    }

    // A volume that has done its work switches its collider off, so the enabled state tells
    // whether it is still armed.
    bool VolumeOn(const std::string& name) { return Get<BoxCollider>(name)->enabled; }
    bool Playing(const std::string& sound) { return Get<AudioSource>(sound)->isPlaying(); }
    std::string Subtitle() { return Get<Text>("TextSubtitles")->text; }
    Door* DoorNamed(const std::string& name) { return Get<Door>(name); }
    // The search takes in the object itself as well as its children, so it gives the own renderer
    // of pictures 1 to 5 and the canvas inside the frame of pictures 6 to 10.
    MeshRenderer* Canvas(int picture) {
        return Obj("Pav" + std::to_string(picture))->GetComponentInChildren<MeshRenderer>();
    }

    // Numbers in the names start at 1 but places in the vector at 0, so doors[3] is the door whose
    // name ends in 4.
    std::vector<Door*> TwelveOf(const std::string& prefix) {
        std::vector<Door*> out;
        for (int i = 1; i <= 12; ++i) out.push_back(DoorNamed(prefix + std::to_string(i)));
        return out;
    }
    // Shut: not open and not swinging.
    static bool Shut(const Door* d) { return !d->doorState && !d->doorAnim->IsTriggerSet("OpenDoor"); }
    // Compares the pose with no rotation at all, which fits because the scene places these doors
    // unrotated. Shut() reads the door's state and this reads where it actually hangs; a door may
    // count as shut while it is still moving, so the final checks ask for both.
    static bool AtRest(Door* d) { return Quaternion::Angle(d->transform().localRotation(), Quaternion{}) < 0.5f; }
};

TEST_F(PropScares, FallenThingsWaitOutOfSightUntilTheElectricityIsRepaired) {
    OpenChapter(Scenes::Chapter1);
    // The hiding place far from the house. Near 999 neighbouring floats are about 0.00006 apart,
    // so the distance to it is compared more loosely than the distance to the shelf positions
    // below.
    const Vector3 hidden{-999, -999, -999};
    EXPECT_LT(Vector3::Distance(Obj("Pot")->transform().position(), hidden), 1e-3f);
    EXPECT_LT(Vector3::Distance(Obj("Jar")->transform().position(), hidden), 1e-3f);

    // An entry with the power off must change nothing and must not use up the scare, since the
    // same volume is entered again after the repair.
    Enter<Scarejump2Trigger>("Scarejump2Trigger");
    EXPECT_FALSE(Get<Scarejump2>("Scarejump2")->scareJumpCompleted) << "the power is still off";
    EXPECT_LT(Vector3::Distance(Obj("Pot")->transform().position(), hidden), 1e-3f);

    Get<PlayerManager>("Player")->elektraSutvarkyta = true;
    Enter<Scarejump2Trigger>("Scarejump2Trigger");
    EXPECT_TRUE(Get<Scarejump2>("Scarejump2")->scareJumpCompleted);
    // The props return to the positions written in the scene, which shows that these were
    // remembered before the props were moved away at the start.
    EXPECT_LT(Vector3::Distance(Obj("Pot")->transform().position(), Vector3{2, 0.1f, 9}), 1e-4f);
    EXPECT_LT(Vector3::Distance(Obj("Jar")->transform().position(), Vector3{2.5f, 0.1f, 9}), 1e-4f);
    EXPECT_TRUE(Playing("Pot")) << "the first prop's own sound";
    EXPECT_TRUE(Playing("KeyFell"));
    EXPECT_EQ(Subtitle(), "What fell in there?");

    // Once done it stays done: the props are not moved or heard again.
    Get<AudioSource>("Pot")->Stop();
    // Moves the prop to a third place, neither hidden nor original. If the scare ran again it
    // would put the prop back at (2, 0.1, 9), and the last distance check would fail.
    Obj("Pot")->transform().SetPosition({5, 0, 5});
    Enter<Scarejump2Trigger>("Scarejump2Trigger");
    EXPECT_FALSE(Playing("Pot"));
    EXPECT_LT(Vector3::Distance(Obj("Pot")->transform().position(), Vector3{5, 0, 5}), 1e-4f);
}

TEST_F(PropScares, EnteringTheHouseShutsTheOpenDoorBehindAndPutsTheCarOut) {
    OpenChapter(Scenes::Chapter1);
    Door* front = DoorNamed("durysLauko");
    // The front door needs time to finish its opening swing. The assertions that follow establish
    // that the door is open, the car is sounding and the fire burns; without them the checks after
    // the scare could pass on things that were never on.
    Run(1.5f);
    ASSERT_TRUE(front->doorState) << "the registry opens the front door at the start";
    ASSERT_TRUE(Playing("carDamaged"));
    ASSERT_TRUE(Get<ParticleSystem>("Flames")->isPlaying());

    Enter<Scarejump3Trigger>("Scarejump3Trigger");
    // The door is stuck in the frame of the entry, but doorState falls only when the swing has
    // ended. That is why the state and the pose are checked 1.5 s later.
    EXPECT_TRUE(front->closed) << "stuck";
    EXPECT_FALSE(VolumeOn("Scarejump3Trigger"));
    EXPECT_TRUE(Playing("Hello"));
    EXPECT_EQ(Subtitle(), "Hello ... is anyone home?");
    EXPECT_TRUE(Playing("AmbienceCalm"));
    // The source itself is switched off, not merely stopped, which matters for a looping sound
    // that plays on awake.
    EXPECT_FALSE(Get<AudioSource>("carDamaged")->enabled);
    EXPECT_FALSE(Get<AudioSource>("MalibuCarRusty")->enabled);
    EXPECT_FALSE(Playing("carDamaged"));
    EXPECT_FALSE(Get<Light>("CarLight")->enabled);
    EXPECT_FALSE(Get<ParticleSystem>("Flames")->isPlaying());
    EXPECT_FALSE(Get<ParticleSystem>("Flames3")->isPlaying());
    EXPECT_TRUE(Get<ParticleSystem>("DeepFlames")->isPlaying()) << "only the direct children are the fire";
    auto* steps = Get<FirstPersonController>("Player");
    EXPECT_TRUE(steps->playFootStep2);
    EXPECT_FALSE(steps->playFootStep1);

    Run(1.5f);
    EXPECT_FALSE(front->doorState) << "the door has swung shut";
    EXPECT_TRUE(AtRest(front));
}

TEST_F(PropScares, TheChairRocksOnlyAfterTheFirstVolumeWasCrossed) {
    OpenChapter(Scenes::Chapter1);
    auto* chair = Get<SupasiKede>("KedeGrandma.001");
    auto* body = Get<Rigidbody>("KedeGrandma.001");
    // The scene does not ask for a kinematic body, so this state comes from the start of the
    // inactive chair. It holds the chair still until rocking is allowed.
    ASSERT_TRUE(body->isKinematic);

    // The second volume is entered first, out of order. It must neither start the chair nor switch
    // itself off, or the proper order afterwards could no longer work.
    Enter<Scarejump9Trigger2>("Scarejump9Trigger2");
    EXPECT_FALSE(chair->active);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(Playing("Creak"));
    EXPECT_TRUE(VolumeOn("Scarejump9Trigger2")) << "still armed";

    // Crossing the first volume only records that it happened; the chair stays still until the
    // second one reads that record.
    Enter<Scarejump9Trigger>("Scarejump9Trigger1");
    EXPECT_TRUE(Get<Scarejump9Trigger>("Scarejump9Trigger1")->triggerActivated);
    EXPECT_FALSE(VolumeOn("Scarejump9Trigger1"));
    EXPECT_FALSE(chair->active);

    Enter<Scarejump9Trigger2>("Scarejump9Trigger2");
    EXPECT_TRUE(chair->active) << "rocking";
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(Playing("Creak"));
    EXPECT_FALSE(VolumeOn("Scarejump9Trigger2"));
    EXPECT_TRUE(Get<Scarejump9Trigger2>("Scarejump9Trigger2")->triggerActivated);
}

TEST_F(PropScares, TheStrangerSpeaksOnlyInTheLastChapter) {
    struct Case {
        int scene;
        bool stranger;
    };
    for (const Case c : {Case{Scenes::Chapter1, false}, Case{Scenes::Chapter2, false}, Case{Scenes::Chapter3, true}}) {
        SCOPED_TRACE(c.scene);
        OpenChapter(c.scene);
        // Keeps the subtitle that was there before the entry. In chapters 1 and 2 the knock must
        // leave this text alone, and comparing with the saved value works whatever the chapter had
        // shown so far.
        const std::string before = Subtitle();
        Enter<Scarejump11Trigger>("Scarejump11Trigger");
        EXPECT_TRUE(Playing("Knock"));
        EXPECT_EQ(Playing("StrangerLine"), c.stranger);
        EXPECT_EQ(Subtitle(), c.stranger ? "Stranger: Steve.. Coming home.." : before);
        EXPECT_FALSE(VolumeOn("Scarejump11Trigger"));
    }
}

TEST_F(PropScares, TheHuntStartsOnlyOnceTheSafeIsOpenAndShutsItsDoorsForGood) {
    OpenChapter(Scenes::Chapter3);
    auto* ghost = Get<EnemyManager>("Ghost");
    const std::vector<Door*> doors = TwelveOf("HuntDoor");
    // Opens doors 1, 5 and 12 and leaves the other nine shut, so that the hunt meets both kinds.
    // Open doors must swing back and shut ones must not be toggled open.
    for (int i : {0, 4, 11}) doors[static_cast<size_t>(i)]->OpenCloseDoor();
    Run(1.5f);
    ASSERT_TRUE(doors[4]->doorState);
    ASSERT_FALSE(Obj("WardDoorTrigger")->activeSelf()) << "the ghost opens no door before the hunt";

    // With the safe shut the ghost stays at rest, which isGameOover being true stands for here,
    // and the volume stays armed for the second entry.
    Enter<Scarejump16Trigger>("Scarejump16Trigger");
    EXPECT_TRUE(ghost->isGameOover) << "the safe is still shut";
    EXPECT_TRUE(VolumeOn("Scarejump16Trigger"));

    Get<PlayerManager>("Player")->openedSeifas = true;
    Enter<Scarejump16Trigger>("Scarejump16Trigger");
    EXPECT_FALSE(ghost->isGameOover) << "the ghost gives chase";
    EXPECT_TRUE(Obj("WardDoorTrigger")->activeSelf());
    EXPECT_TRUE(Playing("AmbienceIntense"));
    EXPECT_FALSE(Playing("AmbienceCalm"));
    EXPECT_EQ(Subtitle(), "I need to hide in some wardrobe! Now!");
    EXPECT_FALSE(VolumeOn("Scarejump16Trigger"));
    for (const char* silenced : {"Scarejump14Trigger", "Scarejump14Trigger2", "Scarejump17Trigger"})
        EXPECT_FALSE(VolumeOn(silenced)) << silenced;

    // Gives the opened doors time to swing back. After that all twelve must be stuck, count as
    // shut and hang in their frames, whether or not they were open before.
    Run(1.5f);
    for (Door* d : doors) {
        EXPECT_TRUE(d->closed) << d->gameObject().name;
        EXPECT_TRUE(Shut(d)) << d->gameObject().name;
        EXPECT_TRUE(AtRest(d)) << d->gameObject().name;
    }
}

TEST_F(PropScares, TheBookJumpsOffItsShelf) {
    OpenChapter(Scenes::Chapter3);
    auto* book = Get<Rigidbody>("Book");
    Enter<Scarejump17Trigger>("KnygaKrentaTrigger");
    // A kinematic body ignores impulses, so it has to be released before the push; the velocity
    // check below would find no motion otherwise.
    EXPECT_FALSE(book->isKinematic);
    EXPECT_FALSE(VolumeOn("KnygaKrentaTrigger"));
    // One unit of mass: the impulse is the velocity it leaves with (gravity is off here).
    EXPECT_LT(Vector3::Distance(book->velocity(), Vector3{-1, 2, -1}), 0.05f);
}

TEST_F(PropScares, TenPicturesTurnIntoPortraitsOfTheirFrameKind) {
    OpenChapter(Scenes::Chapter1);
    auto own = std::make_shared<Material>();
    auto frame = std::make_shared<Material>();
    // Slot 0 holds the frame and slot 1 the picture. The materials are empty and told apart by
    // pointer, so the checks can say exactly which object sits in which slot.
    for (int i = 1; i <= 10; ++i) Canvas(i)->materials = {frame, own};
    auto* scare = Get<Scarejump18>("Scarejump18");
    // The portrait materials are set after the chapter has opened, because the scene binds none.
    // The scare therefore has to read them when it is triggered.
    scare->ghostPicMaterialStaciakampis = std::make_shared<Material>();
    scare->ghostPicMaterialPaprastas = std::make_shared<Material>();

    Enter<Scarejump18Trigger>("Scarejump18Trigger");
    for (int i = 1; i <= 10; ++i) {
        const auto& m = Canvas(i)->materials;
        // Pictures 2, 7 and 10 take the plain portrait and the other seven the other one. The
        // plain group holds a picture with its own renderer and two framed ones, so the choice
        // does not follow from how a picture is built.
        const bool plain = i == 2 || i == 7 || i == 10;
        EXPECT_EQ(m[1], plain ? scare->ghostPicMaterialPaprastas : scare->ghostPicMaterialStaciakampis) << i;
        EXPECT_EQ(m[0], frame) << "the frame stays";
    }
    EXPECT_FALSE(VolumeOn("Scarejump18Trigger"));
    // Twenty seconds is longer than the seventeen after which the single portrait of Scarejump22
    // is taken back, so a timed return of that length would show here.
    Run(20);
    EXPECT_EQ(Canvas(1)->materials[1], scare->ghostPicMaterialStaciakampis) << "for good";
}

TEST_F(PropScares, OnePortraitShowsForSeventeenSecondsThenItsOwnPictureReturns) {
    OpenChapter(Scenes::Chapter1);
    auto own = std::make_shared<Material>();
    Canvas(6)->materials = {std::make_shared<Material>(), own};
    auto* scare = Get<Scarejump22>("Scarejump22");
    scare->ghostPicMaterial = std::make_shared<Material>();
    // Reads the slot afresh on each call, because the scare may replace the whole material list
    // and a kept reference would then be stale.
    auto picture = [&] { return Canvas(6)->materials[1]; };

    Enter<ScarejumpTrigger22>("Trigger22");
    EXPECT_EQ(picture(), scare->ghostPicMaterial);
    EXPECT_FALSE(VolumeOn("Trigger22"));
    // Brackets the end from both sides: 16.5 s is still before the seventeen seconds are up, and
    // one more second makes 17.5 s, just past it. The activation flags must then be down again.
    Run(16.5f);
    EXPECT_EQ(picture(), scare->ghostPicMaterial);
    Run(1.0f);
    EXPECT_EQ(picture(), own);
    EXPECT_FALSE(scare->scarejumpActivated || scare->scarejumpActivated2);
}

TEST_F(PropScares, TheClockHandIsStartedOnceAndNotWhenItAlreadyTurns) {
    OpenChapter(Scenes::Chapter1);
    auto* hand = Get<SukasiRodykle>("ClockHand");
    ASSERT_TRUE(hand->sukasiRodykle) << "the hand turns from the start for a while";
    Enter<ScarejumpTrigger23>("ScarejumpTrigger23");
    EXPECT_TRUE(VolumeOn("ScarejumpTrigger23")) << "armed until the hand stands still";

    // Stops the hand by its flag instead of waiting for its own first turn to end. The five frames
    // that follow prove it really stands still, so the rotation measured at the end can only come
    // from the new entry.
    hand->sukasiRodykle = false;
    const Quaternion still = hand->transform().rotation();
    Step(5);
    ASSERT_LT(Quaternion::Angle(hand->transform().rotation(), still), 1e-3f);
    Enter<ScarejumpTrigger23>("ScarejumpTrigger23");
    EXPECT_TRUE(hand->sukasiRodykle);
    EXPECT_FALSE(VolumeOn("ScarejumpTrigger23"));
    Step(5);
    EXPECT_GT(Quaternion::Angle(hand->transform().rotation(), still), 5.0f) << "it turns again";
}

class BangingDoors : public PropScares {
protected:
    // The doors are collected here and not in the constructor, because they exist only once the
    // chapter has been opened.
    void SetUp() override {
        OpenChapter(Scenes::Chapter2);
        doors = TwelveOf("CellDoor");
    }
    std::vector<Door*> doors;
};

TEST_F(BangingDoors, StayShutAndStuckBeforeTheBangingAndAnOpenedOneShutsAgain) {
    for (Door* d : doors) {
        EXPECT_TRUE(d->closed);
        EXPECT_TRUE(Shut(d));
    }
    doors[3]->OpenCloseDoor();
    // Opening takes about a second, so at 1.1 s the door has just come open. It still counts as
    // open while its animation already runs the other way; the next 1.5 s let it arrive.
    Run(1.1f);
    EXPECT_TRUE(doors[3]->doorState && doors[3]->doorAnim->enabled) << "shut again the frame it came open";
    Run(1.5f);
    EXPECT_TRUE(Shut(doors[3]));
    EXPECT_TRUE(AtRest(doors[3]));
}

TEST_F(BangingDoors, BangForTwoSecondsThenAllEndShutAndStuck) {
    Enter<ScarejumpTrigger20>("Trigger20");
    auto* scare = Get<Scarejump20>("Scarejump20");
    EXPECT_TRUE(scare->scarejumpActivated);
    EXPECT_TRUE(Playing("Bang"));
    EXPECT_FALSE(VolumeOn("Trigger20"));
    // One frame after the entry each door either has its opening request pending or is already
    // moving, so none is left out of the banging.
    for (Door* d : doors) EXPECT_TRUE(d->doorAnim->IsTriggerSet("OpenDoor") || d->doorAnim->enabled);

    // Some door is open at some moment of the banging, and some is swinging back.
    bool sawOpen = false;
    // Samples every door after every frame. Being open is a passing state during the banging, so a
    // single look at the end could miss it.
    for (int frame = 0; frame < 110; ++frame) {
        Step();
        for (Door* d : doors) sawOpen = sawOpen || d->doorState;
    }
    EXPECT_TRUE(sawOpen);
    Run(0.2f);
    EXPECT_FALSE(scare->scarejumpActivated) << "over after 2 s";

    // The doors caught open or half open by the end all swing shut and stay so.
    Run(3.0f);
    for (Door* d : doors) {
        EXPECT_TRUE(d->closed) << d->gameObject().name;
        EXPECT_TRUE(Shut(d)) << d->gameObject().name;
        EXPECT_TRUE(AtRest(d)) << d->gameObject().name;
    }
}

TEST_F(BangingDoors, ADoorSwingingShutIsNotAskedAgainEachFrame) {
    Door* d = doors[0];
    auto* closing = Get<PlayerManager>("Player")->duruUzdarymas.get();
    // A clip of 110250 samples, five seconds in mono at 22050 a second, so it cannot run out while
    // the test watches it.
    closing->clip = std::make_shared<AudioClip>();
    closing->clip->samples.assign(22050 * 5, 0.1f);
    d->OpenCloseDoor();
    Run(1.05f);  // open: shut again at once
    ASSERT_TRUE(closing->isPlaying());
    // If the door were told to shut in every frame, the sound would restart each time and its
    // position would stay near zero. Running 0.3 s and asking for an advance of more than 0.25 s
    // tells the two apart.
    const float started = closing->time();
    Run(0.3f);
    EXPECT_GT(closing->time(), started + 0.25f) << "the closing sound runs on instead of starting over";
}

TEST_F(BangingDoors, GivesItsDoorsByNumber) {
    auto* scare = Get<Scarejump20>("Scarejump20");
    // The index starts at 0 while the names start at 1, so 0 gives CellDoor1 and 11 gives
    // CellDoor12. Indices just outside, 12 and -1, give null rather than reading past the doors.
    EXPECT_EQ(scare->GetDoorGameobject(0), Obj("CellDoor1"));
    EXPECT_EQ(scare->GetDoorGameobject(11), Obj("CellDoor12"));
    EXPECT_EQ(scare->GetDoorGameobject(12), nullptr);
    EXPECT_EQ(scare->GetDoorGameobject(-1), nullptr);
}

}  // namespace
