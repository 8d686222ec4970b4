// The chapter's props: the book and the sliding bookcase, the tin can over the bronze key, the rocking
// chair, the clock hand, the explosion light, the edge of the play area; and the rows of the book, the
// gear, its place and the exit switch that ends the chapter.

#include "game/house/Props.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HouseTest.h"
#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/house/Door.h"
#include "game/player/Controls.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"
#include "game/story/LevelIntroManager.h"
#include "game/text/GameplayTranslate.h"

namespace {

using engine::GameObject;
using namespace Pomby;

// Targets are parked out of the look ray's reach until a test brings one in front of the camera. The
// study's bookcase stands against a wall at x -18.9 with the book pulled along world -x and the case
// sliding along world -z; both travel along their own y, so their frames are turned to match.
std::string Props() {
    // The fragments are YAML, where indentation carries the structure, so an edit inside a raw
    // string must keep its leading spaces.
    housetest::HouseScene s;
    s.hub = R"(
      - Controls: {}
      - LevelIntroManager: {fadeImage: /Canvas/FadeImage}
)";
    s.canvas = R"(
      - name: FadeImage
        components: [Image: {}]
)";
    s.templates = R"(
      - {name: GearTemplate, tag: gearInv}
      - {name: BatteryTemplate, tag: baterijaInv}
)";
    s.playerComponents = "      - FirstPersonController: {}";
    // The tests find the bookcase sound by the middle name of its entry, the object "Drawer", so
    // renaming it here means renaming it in the book row's test too.
    s.sounds = {housetest::kPickUpSound, housetest::kInsertSound, {"stalcius", "Drawer", "drawer"}};
    // The look targets stand two units apart along x with boxes at most 0.3 wide, so they do not
    // overlap. The gear's place starts with its renderer off, because showing it is the sign that
    // the gear was inserted, and the boundary volume names itself as the holder of its sound.
    s.objects = R"(
  - name: SpintaKnygu
    position: [-19.1, 0, 10.5]
    rotation: [90, 0, 0]
    children:
      - name: Knyga
        tag: book
        layer: CamRayCast
        position: [-0.1, 0, -1.4]
        rotation: [0, 0, -90]
        components: [BoxCollider: {size: [0.2, 0.3, 0.05]}, BookOpener: {spintaTransform: /SpintaKnygu}]

  - name: Skardine
    tag: skarba
    components:
      - Animator: {runtimeAnimatorController: tin_can, enabled: false}
      - AudioSource: {clip: item_insert}
      - SkardineAnimation: {bronzeKey: /BronzinisRaktas}
  - {name: BronzinisRaktas, tag: bronzinis_raktas, layer: CamRayCast, position: [20, 1.7, 0], components: [MeshRenderer: {}, BoxCollider: {size: [0.2, 0.2, 0.2]}]}

  - {name: Dantratis, tag: gear, layer: CamRayCast, position: [22, 1.7, 0], components: [MeshRenderer: {}, BoxCollider: {size: [0.3, 0.3, 0.1]}]}
  - {name: ParticleSystemBlinkeDantratis, components: [ParticleSystem: {}]}
  - {name: DantraciuVieta, tag: dantra_viet, layer: CamRayCast, position: [24, 1.7, 0], components: [MeshRenderer: {enabled: false}, BoxCollider: {size: [0.3, 0.3, 0.1]}]}
  - {name: IsejimoJungtukas, tag: dez_jungtuk, layer: CamRayCast, position: [26, 1.7, 0], components: [BoxCollider: {size: [0.3, 0.4, 0.1]}]}
  - {name: PlainBox, tag: baterija, layer: CamRayCast, position: [28, 1.7, 0], components: [MeshRenderer: {}, BoxCollider: {size: [0.3, 0.3, 0.1]}]}
  - name: BoundaryTrigger1
    position: [0, -30, 0]
    components:
      - BoxCollider: {isTrigger: true, size: [4, 2, 1]}
      - AudioSource: {clip: item_pickup}
      - BoundariesTrigger: {cannotGoThatWay: .}
  - {name: Walker, position: [0, -60, 0], components: [BoxCollider: {}]}
  - name: "DurysRudys.000"
    position: [40, 0, 0]
    components: [Animator: {runtimeAnimatorController: door}, Door: {locked: true}]
)";
    return s.Text();
}

// GoogleTest builds a new fixture for each test, so flags, moved props and taken items do not
// carry over from one to the next. PlayerPrefs is reached through static calls and not through the
// fixture, which is why the test that looks for a stored key deletes it first.
class PropsTest : public housetest::HouseTest {
protected:
    // The constructor runs before SetUp, so physics, animation and audio are in place by the time
    // the scene with its colliders, animators and sounds is loaded.
    PropsTest() {
        engine::InstallPhysics(engine_);
        engine::InstallAnimation(engine_);
        engine::InstallAudio(engine_);
    }
    void SetUp() override { LoadHouse(Props()); }

    // Runs frames for about the given seconds of game time.
    void RunFor(float seconds) { Step(static_cast<int>(std::ceil(seconds / 0.02f)), 0.02f); }
    // World position, not local: the book is a child of the bookcase, so its local position would
    // not show that the case carries it along.
    engine::Vector3 Where(const std::string& name) const { return Obj(name)->transform().position(); }
    // The layer stands for being reachable: a prop that has been used or taken is moved off
    // CamRayCast, and the key is put back on it when the can lands.
    bool Targetable(const std::string& name) const { return Obj(name)->layer == Pomby::Layers::CamRayCast; }
    // Needs an object with a MeshRenderer in the scene text, such as the key, the gear or the
    // gear's place; the result of Get is used without a check, and the book has no renderer.
    bool Shown(const std::string& name) const { return Get<engine::MeshRenderer>(name)->enabled; }
};

// --- The book and the bookcase ---------------------------------------------------------------------

TEST_F(PropsTest, BookSlidesOutThenTheBookcaseSlidesAsideUntilTheBookReachesItsMark) {
    auto* opener = Get<BookOpener>("Knyga");
    // Kept from before the first frame, so that the later checks measure the whole slide and not
    // just the part since the last step.
    const engine::Vector3 caseStart = Where("SpintaKnygu");
    RunFor(0.5f);
    // The parent's x of -19.1 plus the book's local -0.1 gives -19.2. The parent is turned about x
    // only, so the local x offset passes through unchanged.
    EXPECT_EQ(Where("Knyga").x, -19.2f) << "nothing moves before the book is used";

    opener->MoveBook();
    RunFor(0.5f);
    EXPECT_LT(Where("Knyga").x, -19.2f) << "the book comes out along world -x";
    EXPECT_NEAR(Where("Knyga").z, 10.5f, 1e-4f);
    EXPECT_EQ(Where("SpintaKnygu"), caseStart) << "the bookcase waits for the book";

    RunFor(1.0f);  // 0.15 at 0.2 a second is out after 0.75 s
    EXPECT_FALSE(opener->bookMove);
    EXPECT_LT(Where("Knyga").x, BookOpener::kBookOutX);
    // At 0.2 a second a frame of 0.02 s moves the book 0.004, so overshooting the mark by one
    // frame stays well inside the 0.01 allowed here.
    EXPECT_GT(Where("Knyga").x, BookOpener::kBookOutX - 0.01f) << "it stops just past its mark";

    // The slide takes about 3.3 s and began during the previous second, as soon as the book was
    // out, so four more seconds are enough for it to end.
    RunFor(4.0f);  // the book's 1.0 to its mark at 0.3 a second
    EXPECT_FALSE(opener->spintaMove);
    EXPECT_LE(Where("Knyga").z, BookOpener::kSpintaStopZ);
    // The case covers 0.006 in a frame, so it may pass the mark by up to that much; the 0.01
    // margin lets one such step through but not two full ones.
    EXPECT_GT(Where("Knyga").z, BookOpener::kSpintaStopZ - 0.01f);
    // The stop is judged by the book's z, so the case's own end is worked out from it: whatever
    // distance the book went south from 10.5, its parent must have gone as well.
    EXPECT_NEAR(Where("SpintaKnygu").z, caseStart.z - (10.5f - Where("Knyga").z), 1e-3f)
        << "the bookcase carried the book south";
    EXPECT_NEAR(Where("SpintaKnygu").x, caseStart.x, 1e-4f);
    EXPECT_NEAR(Where("SpintaKnygu").y, caseStart.y, 1e-4f);

    const engine::Vector3 rest = Where("SpintaKnygu");
    RunFor(1.0f);
    EXPECT_EQ(Where("SpintaKnygu"), rest) << "and then stays";
}

TEST_F(PropsTest, BookRowPromptsUseAndWorksOnce) {
    LookAt("Knyga");
    EXPECT_TRUE(pm_->seeBook);
    EXPECT_EQ(Prompt(), Texts().useText);
    pm_->TakeAction();
    EXPECT_TRUE(pm_->usedBook);
    EXPECT_TRUE(Get<BookOpener>("Knyga")->bookMove);
    EXPECT_TRUE(Get<engine::AudioSource>("Drawer")->isPlaying());
    EXPECT_FALSE(Targetable("Knyga")) << "the book leaves the look ray";
    EXPECT_FALSE(PromptShown());

    // Undoes the visible results of the first use by hand, so that if either comes back it can
    // only be the work of the second TakeAction. The look flag has to be forced because the book
    // is no longer on the layer of the look ray.
    Get<BookOpener>("Knyga")->bookMove = false;
    Get<engine::AudioSource>("Drawer")->Stop();
    pm_->seeBook = true;
    pm_->TakeAction();
    EXPECT_FALSE(Get<BookOpener>("Knyga")->bookMove) << "a second use does nothing";
    EXPECT_FALSE(Get<engine::AudioSource>("Drawer")->isPlaying());
}

// --- The tin can -----------------------------------------------------------------------------------

TEST_F(PropsTest, TinCanHidesTheKeyAndShowsItTargetableWhenItLandsEveryTimeItFalls) {
    auto* can = Get<SkardineAnimation>("Skardine");
    auto* anim = Get<engine::Animator>("Skardine");
    // The second pass begins with an animator that has switched itself off and a key that has been
    // taken, so it shows that StartAnimation does not depend on the state the scene was loaded
    // with.
    for (int fall = 0; fall < 2; ++fall) {
        SCOPED_TRACE(fall);
        can->StartAnimation();
        EXPECT_TRUE(anim->enabled);
        EXPECT_FALSE(Shown("BronzinisRaktas"));
        EXPECT_FALSE(Targetable("BronzinisRaktas")) << "out of reach while the can falls";
        // The waits bracket the landing: 0.3 s is before the half second, 0.3 + 0.4 = 0.7 s is
        // after it, and the further second reaches the end of the controller.
        RunFor(0.3f);
        EXPECT_FALSE(Shown("BronzinisRaktas"));
        RunFor(0.4f);  // the can lands half a second into its fall
        EXPECT_TRUE(Shown("BronzinisRaktas"));
        EXPECT_TRUE(Targetable("BronzinisRaktas"));
        EXPECT_TRUE(Get<engine::AudioSource>("Skardine")->isPlaying()) << "the clatter";
        RunFor(1.0f);
        EXPECT_FALSE(anim->enabled) << "the controller switches off at the end";
        // A key already taken comes back with the next fall all the same.
        pm_->TakeTaggedObject("bronzinis_raktas");
    }
}

// --- The rocking chair and the clock hand ----------------------------------------------------------

TEST_F(PropsTest, RockingChairIsHeldUntilActivatedThenGetsFourWeakeningPushesAlongX) {
    GameObject* chair = scene().CreateGameObject("KedeGrandma.001");
    // High above the rest of the scene and with gravity off, the chair touches nothing and does
    // not fall, so a change in its velocity can only come from the pushes.
    chair->transform().SetPosition({0, 50, 30});
    chair->AddComponent<engine::BoxCollider>()->size = {0.6f, 1.0f, 0.8f};
    auto* body = chair->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    auto* kede = chair->AddComponent<SupasiKede>();
    // The first frame runs the component's start, which is what makes the body kinematic; before
    // it the body would still be free.
    Step();
    EXPECT_TRUE(body->isKinematic) << "held still at start";
    RunFor(5.0f);
    EXPECT_NEAR(chair->transform().position().x, 0, 1e-5f);

    // Active from creation, it has been shortening its interval on the still chair all along.
    const float interval = kede->timeToCheck;
    EXPECT_LT(interval, 1.0f);
    kede->Activate();
    EXPECT_FALSE(body->isKinematic);
    // Activation sets out from the full force, whatever the time spent held has done to the
    // interval.
    EXPECT_FLOAT_EQ(kede->forceActual, 1.5f);
    RunFor(0.9f);
    EXPECT_NEAR(chair->transform().position().x, 0, 1e-5f) << "the first push comes after a second";
    // 0.9 + 0.2 = 1.1 s after activation one push has been given, so the force for the next has
    // dropped once, from 1.5 to 1.48.
    RunFor(0.2f);
    EXPECT_NEAR(kede->forceActual, 1.48f, 1e-5f);
    EXPECT_GT(body->velocity().x, 0) << "pushed along world +x";
    EXPECT_NEAR(body->velocity().y, 0, 1e-4f);
    EXPECT_NEAR(body->velocity().z, 0, 1e-4f);
    // 1.1 + 3.2 = 4.3 s since activation, past the four seconds but before a fifth push could have
    // fallen due at an interval a little under one second.
    RunFor(3.2f);
    EXPECT_FALSE(kede->active) << "the pushing lasts four seconds";
    EXPECT_NEAR(kede->forceActual, 1.5f - 4 * 0.02f, 1e-5f) << "four pushes, each weaker";
    // Compared with the interval saved just before Activate and not with a fixed number, since the
    // wait on the held chair has already shortened it.
    EXPECT_NEAR(kede->timeToCheck, interval - 4 * 0.01f, 1e-5f) << "each sooner";
    RunFor(2.0f);
    EXPECT_NEAR(kede->forceActual, 1.5f - 4 * 0.02f, 1e-5f) << "then no more";
}

TEST_F(PropsTest, ClockHandTurnsAboutItsXForTenSecondsFromActivation) {
    GameObject* hand = scene().CreateGameObject("LaikrodzioRodykle");
    auto* rodykle = hand->AddComponent<SukasiRodykle>();
    // Cleared before the first frame, so the turn that follows can only have been started by
    // ActivateRodykle.
    rodykle->sukasiRodykle = false;
    Step();
    EXPECT_EQ(hand->transform().up(), engine::Vector3::up()) << "still until activated";

    rodykle->ActivateRodykle();
    Step(1, 0.02f);
    const engine::Vector3 up = hand->transform().up();
    // A turn about x keeps the up vector in the y-z plane, so its tilt from y is the angle turned.
    // The absolute z drops the direction: the test fixes the speed, not which way the hand goes.
    // One frame gives 200 * 0.02 = 4 degrees, far from where the angle would fold back.
    const float turned = std::atan2(std::fabs(up.z), up.y) * 180.0f / 3.14159265f;
    EXPECT_NEAR(turned, 200.0f * 0.02f, 0.01f) << "200 degrees a second";
    EXPECT_NEAR(up.x, 0, 1e-5f) << "about its own x axis";

    // With the frame above this makes 9.82 s, just short of the ten; the next 0.3 s carries it to
    // 10.12 s, just beyond.
    RunFor(9.8f);
    EXPECT_TRUE(rodykle->sukasiRodykle);
    RunFor(0.3f);
    EXPECT_FALSE(rodykle->sukasiRodykle);
    const engine::Quaternion stopped = hand->transform().rotation();
    Step(5);
    EXPECT_EQ(hand->transform().rotation(), stopped);
}

// --- The explosion light ---------------------------------------------------------------------------

TEST_F(PropsTest, ExplosionLightSwellsToItsPeakThenFallsBackToExactlyWhatItWas) {
    GameObject* car = scene().CreateGameObject("CarExplosion");
    // The source is there for the component to use but has no clip, so the light can be tested
    // without a sound.
    car->AddComponent<engine::AudioSource>()->clip = nullptr;
    GameObject* glow = scene().CreateGameObject("ExplosionLight");
    auto* light = glow->AddComponent<engine::Light>();
    light->intensity = 0.5f;
    light->range = 3.0f;
    auto* fire = glow->AddComponent<engine::ParticleSystem>();
    // Otherwise the particles could be playing from the start, and the check after ExplodeCar
    // would prove nothing.
    fire->playOnAwake = false;
    auto* explode = car->AddComponent<Explode>();
    explode->explodeLight = light;
    explode->explosion_PS = fire;
    // The component notes the light's values when it starts, so intensity and range must be set
    // before this frame; they are what the light returns to.
    Step();
    EXPECT_FLOAT_EQ(explode->lightIntensityInit, 0.5f);
    EXPECT_FLOAT_EQ(explode->lightDistanceInit, 3.0f);

    explode->ExplodeCar();
    EXPECT_TRUE(fire->isPlaying());
    RunFor(1.0f);
    // 0.5 + 10 and 3 + 10 after one second. A frame adds 0.2, so the margin of 0.25 forgives one
    // frame more or less.
    EXPECT_NEAR(light->intensity, 10.5f, 0.25f) << "rising 10 a second";
    EXPECT_NEAR(light->range, 13.0f, 0.25f);
    float peak = 0;
    // Follows the light frame by frame, since its highest value lies somewhere between the rise
    // and the fall. The limit of 200 frames, four seconds, keeps a light that never settles from
    // hanging the test; the flags checked below would then fail.
    for (int i = 0; i < 200 && (explode->isExploding || explode->decreasing); ++i) {
        Step(1, 0.02f);
        peak = std::max(peak, light->intensity);
    }
    EXPECT_GE(peak, 20.0f);
    EXPECT_FALSE(explode->isExploding);
    EXPECT_FALSE(explode->decreasing);
    // Exact to float precision, so the last step down has to set the noted value and not merely
    // come near it.
    EXPECT_FLOAT_EQ(light->intensity, 0.5f);
    EXPECT_FLOAT_EQ(light->range, 3.0f);
}

// --- The edge of the play area ---------------------------------------------------------------------

TEST_F(PropsTest, SceneryOutsideTheMarksLosesItsBoxCollidersOnly) {
    struct Piece {
        const char* name;
        engine::Vector3 at;
        bool keepsCollider;
    };
    // The marks below span x from -50 to 45 and z from -48 to 30. A piece exactly on a limit
    // counts as inside, each of the four sides has one piece just beyond it, and height plays no
    // part.
    const Piece pieces[] = {
        {"Inside", {0, 0, 0}, true},          {"OnTheEdge", {45, 0, 30}, true},
        {"WestOfIt", {-50.5f, 0, 0}, false},  {"EastOfIt", {45.5f, 0, 0}, false},
        {"SouthOfIt", {0, 0, -48.5f}, false}, {"NorthOfIt", {0, 0, 31}, false},
        {"HighUpInside", {0, 40, 0}, true},
    };
    // The component finds the pieces by this parent's name, so the constant is used and not a copy
    // of the text.
    GameObject* surroundings = scene().CreateGameObject(CollidersOutSideBoundaries::kSurroundings);
    for (const Piece& p : pieces) {
        GameObject* o = scene().CreateGameObject(p.name);
        o->transform().SetParent(&surroundings->transform());
        o->transform().SetPosition(p.at);
        o->AddComponent<engine::BoxCollider>();
    }
    // A nested piece is not a direct child and is never checked.
    GameObject* nested = scene().CreateGameObject("NestedFarAway");
    nested->transform().SetParent(&Obj("Inside")->transform());
    nested->transform().SetPosition({200, 0, 200});
    nested->AddComponent<engine::BoxCollider>();
    // A piece without a box collider is passed over.
    GameObject* bare = scene().CreateGameObject("BareFarAway");
    bare->transform().SetParent(&surroundings->transform());
    bare->transform().SetPosition({200, 0, 0});
    auto* sphere = bare->AddComponent<engine::SphereCollider>();

    // Each mark gives one limit from one coordinate. The other one, 5 or 3, lies inside the area,
    // so reading the wrong axis would give a limit that the checks below reject.
    const std::pair<const char*, engine::Vector3> marks[] = {{"BoundaryXMin", {-50, 0, 5}},
                                                             {"BoundaryXMax", {45, 0, 5}},
                                                             {"BoundaryZMin", {3, 0, -48}},
                                                             {"BoundaryZMax", {3, 0, 30}}};
    GameObject* edge = scene().CreateGameObject("Boundaries");
    auto* bounds = edge->AddComponent<CollidersOutSideBoundaries>();
    // Same order as the marks above: the loop pairs them by index, so a change to one list must be
    // made in the other.
    engine::Ref<GameObject>* fields[] = {&bounds->boundaryXMinTr, &bounds->boundaryXMaxTr,
                                         &bounds->boundaryZMinTr, &bounds->boundaryZMaxTr};
    for (int i = 0; i < 4; ++i) {
        GameObject* mark = scene().CreateGameObject(marks[i].first);
        mark->transform().SetPosition(marks[i].second);
        *fields[i] = mark;
    }
    // The check runs at the component's start, so the pieces, the marks and the references to them
    // all have to exist before this frame.
    Step();
    EXPECT_FLOAT_EQ(bounds->minX, -50);
    EXPECT_FLOAT_EQ(bounds->maxX, 45);
    EXPECT_FLOAT_EQ(bounds->minZ, -48);
    EXPECT_FLOAT_EQ(bounds->maxZ, 30);
    for (const Piece& p : pieces)
        EXPECT_EQ(Get<engine::BoxCollider>(p.name)->enabled, p.keepsCollider) << p.name;
    EXPECT_TRUE(nested->GetComponent<engine::BoxCollider>()->enabled);
    EXPECT_TRUE(sphere->enabled);
}

TEST_F(PropsTest, BoundaryVolumeTellsThePlayerToTurnBackAndDoesNotRestartItsSound) {
    GameObject* volume = Obj("BoundaryTrigger1");
    auto* voice = Get<engine::AudioSource>("BoundaryTrigger1");
    auto* edge = Get<BoundariesTrigger>("BoundaryTrigger1");
    auto* walker = Get<engine::BoxCollider>("Walker");
    // The walker stands thirty units below the volume and never enters it, so the event is sent by
    // hand; that puts each entry at a moment the test chooses.
    volume->SendTriggerEnter(*walker);
    EXPECT_EQ(InfoLine(), Texts().cannotGoThatWayText);
    EXPECT_TRUE(Get<engine::Text>("TextInfo")->enabled);
    EXPECT_TRUE(voice->isPlaying());

    Step(3);
    const float playedFor = voice->time();
    // The sound must have advanced, or playing on could not be told from starting again at zero.
    ASSERT_GT(playedFor, 0);
    RunFor(2.2f);
    ASSERT_FALSE(Get<engine::Text>("TextInfo")->enabled) << "the info line has timed out";
    // Whether the clip outlasts the wait depends on its length, so both outcomes are covered: a
    // running sound is left alone and a finished one is started again.
    if (voice->isPlaying()) {
        const float before = voice->time();
        volume->SendTriggerEnter(*walker);
        EXPECT_TRUE(Get<engine::Text>("TextInfo")->enabled) << "the text shows again";
        EXPECT_GE(voice->time(), before) << "the sound plays on, not from the start";
    } else {
        volume->SendTriggerEnter(*walker);
        EXPECT_TRUE(Get<engine::Text>("TextInfo")->enabled);
        EXPECT_TRUE(voice->isPlaying()) << "a finished sound plays again";
    }

    // Without a sound the text still shows.
    edge->cannotGoThatWay = nullptr;
    RunFor(2.2f);
    volume->SendTriggerEnter(*walker);
    EXPECT_TRUE(Get<engine::Text>("TextInfo")->enabled);
}

// --- The gear, its place and the exit switch -------------------------------------------------------

TEST_F(PropsTest, PlacesWithoutWhatTheyNeedSayItIsMissingAndLeaveThePromptAsItWas) {
    struct Case {
        const char* place;
        // A pointer to the member, so that the same steps can check the look flag of either place.
        bool PlayerManager::*seeFlag;
    };
    for (const Case& c : {Case{"DantraciuVieta", &PlayerManager::seeGearPlace},
                          Case{"IsejimoJungtukas", &PlayerManager::seeIsejimoJungtukas}}) {
        SCOPED_TRACE(c.place);
        // Gives the player an earlier target with a prompt of its own; without one there would be
        // nothing for the refused place to leave untouched.
        LookAt("PlainBox");
        ASSERT_TRUE(pm_->seeBaterija);
        const std::string before = Prompt();
        // Emptied so that the message found next must have been written by this look and not left
        // over from the case before.
        Get<engine::Text>("TextInfo")->text.clear();
        LookAt(c.place);
        EXPECT_EQ(InfoLine(), Texts().missingText);
        EXPECT_TRUE(pm_->hitActivated);
        EXPECT_FALSE(pm_->*c.seeFlag);
        EXPECT_TRUE(pm_->seeBaterija) << "the previous target stays";
        EXPECT_TRUE(PromptShown());
        EXPECT_EQ(Prompt(), before);
        Get<engine::Text>("TextInfo")->text.clear();
        Step();
        EXPECT_EQ(InfoLine(), Texts().missingText) << "again every frame in view";
    }
}

TEST_F(PropsTest, GearTakenInsertedAndTheSwitchEndsTheChapter) {
    // The key may be left from an earlier run, and finding it at the end has to mean that this
    // switch stored it.
    engine::PlayerPrefs::DeleteKey(PrefKeys::skevan_has_batteries);
    LookAt("Dantratis");
    EXPECT_EQ(Prompt(), Texts().takeGearText);
    pm_->TakeAction();
    EXPECT_TRUE(pm_->hasGear);
    EXPECT_FALSE(Shown("Dantratis"));
    EXPECT_FALSE(Targetable("Dantratis"));
    EXPECT_EQ(Copies("gearInv"), 1);
    EXPECT_FALSE(Get<engine::ParticleSystem>("ParticleSystemBlinkeDantratis")->isPlaying());
    EXPECT_TRUE(Get<engine::AudioSource>("Item")->isPlaying());
    EXPECT_FALSE(PromptShown());

    LookAt("DantraciuVieta");
    EXPECT_TRUE(pm_->seeGearPlace);
    EXPECT_EQ(Prompt(), Texts().insertGearText);
    pm_->TakeAction();
    EXPECT_TRUE(pm_->insertedGear);
    EXPECT_TRUE(pm_->hasGear) << "held stays set";
    EXPECT_TRUE(Shown("DantraciuVieta")) << "the gear shows in its place";
    EXPECT_FALSE(Targetable("DantraciuVieta"));
    EXPECT_EQ(Copies("gearInv"), 0);
    EXPECT_TRUE(Get<engine::AudioSource>("Insert")->isPlaying());

    // A second use of the place does nothing.
    Get<engine::AudioSource>("Insert")->Stop();
    pm_->seeGearPlace = true;
    pm_->TakeAction();
    EXPECT_FALSE(Get<engine::AudioSource>("Insert")->isPlaying());
    // The place is no longer looked at, so the forced flag is taken back by hand; the next action
    // should answer to the exit switch alone.
    pm_->seeGearPlace = false;

    LookAt("IsejimoJungtukas");
    EXPECT_TRUE(pm_->seeIsejimoJungtukas);
    EXPECT_EQ(Prompt(), Texts().openText);
    auto* exit = Get<Door>("DurysRudys.000");
    // The scene has this door locked, and still it must swing at the end: the exit switch moves it
    // without the player using the door.
    ASSERT_FALSE(exit->opened);
    pm_->TakeAction();
    EXPECT_TRUE(Get<LevelIntroManager>("Internal")->fadeOut) << "the fade to the next scene";
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(PrefKeys::skevan_has_batteries)) << "the batteries are stored";
    EXPECT_FALSE(Get<Controls>("Internal")->controlsActive);
    EXPECT_FALSE(Get<FirstPersonController>("Player")->enableCamera);
    EXPECT_FALSE(PromptShown());
    Step();
    EXPECT_TRUE(Get<engine::Animator>("DurysRudys.000")->enabled) << "the exit door swings";
}

}  // namespace
