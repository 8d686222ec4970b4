// The code locks: the codes a chapter makes, the number wheels' turns, the padlock and safe
// close-ups with their checks after every turn, the wooden number, and hold-to-unlock.

#include "game/player/CodeLocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "PlayerTest.h"
#include "game/core/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/ghost/EnemyManager.h"
#include "game/house/Door.h"
#include "game/player/Controls.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Pomby::Door;
using Pomby::KodoRatas;
using Pomby::PlayerManager;
using Pomby::SeifoKodas;
using Pomby::SpynosKodas;

constexpr float kFrame = 1.0f / 60.0f;
// Frames of one turn from rest at 60 frames per second: 36 degrees at 50 degrees per second.
const int kFramesPerFirstTurn = static_cast<int>(std::ceil(36.0f / (50.0f * kFrame)));

// --- The codes ------------------------------------------------------------------------------------

TEST(CodeLockCodes, RandomPadlockCodeHasNoZeroAfterItsFirstDigit) {
    engine::Engine engine(engine::EngineConfig{});
    std::set<char> firstDigits;
    // If the first digit is drawn evenly, the chance that 3000 draws miss a given one is 0.9 to
    // the power 3000, so the count of ten below does not fail by bad luck.
    for (int i = 0; i < 3000; ++i) {
        const std::string code = Pomby::MakeSpynosKodas(2);
        ASSERT_EQ(code.size(), 4u);
        for (char c : code) ASSERT_TRUE(c >= '0' && c <= '9') << code;
        for (size_t k = 1; k < 4; ++k) ASSERT_NE(code[k], '0') << code;
        firstDigits.insert(code[0]);
    }
    // The first digit spans the whole range, 0 included.
    EXPECT_EQ(firstDigits.size(), 10u);
}

TEST(CodeLockCodes, ChapterTwoPadlockAndTheSafeAlwaysHaveTheirFixedCodes) {
    engine::Engine engine(engine::EngineConfig{});
    // One call could return the expected text by chance even if the code were random; two hundred
    // equal results in a row could not.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(Pomby::MakeSpynosKodas(3), "7140");
        EXPECT_EQ(Pomby::MakeSeifoKodas(), "472");
    }
}

// --- A chapter with both locks --------------------------------------------------------------------

// The hub with the HUD pieces, the player on a small floor with the main camera looking along +z at
// the padlock, the padlock's close-up with its four wheels and the safe's with three, and the doors
// the locks guard. The padlock hangs beyond the floor's edge, so it drops freely once opened.
class CodeLockTest : public playertest::PlayerTest {
protected:
    // Builds the scene but does not call Start(). Each test does that itself, so it can first move
    // or add objects. BuildChapter has to come first because scene_ and pm_ are used straight
    // after it.
    void SetUp() override {
        BuildChapter(2);
        unlockBar_ = scene_->CreateGameObject("UnlockProgessImage")->AddComponent<engine::Image>();
        unlockBar_->fillAmount = 0;

        pm_->unlockProgressImage = unlockBar_;

        padlock_ = scene_->CreateGameObject("Spyna");
        padlock_->tag = "spyna_kod";
        padlock_->layer = Pomby::Layers::CamRayCast;
        // This is the spot the look ray hits. Tests of other targets move the padlock away to (0,
        // 30, 30) and put their own object here.
        padlock_->transform().SetPosition({0, 1.7f, 1.5f});
        padlock_->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.2f, 0.1f};
        padlockBody_ = padlock_->AddComponent<engine::Rigidbody>();
        // A kinematic body ignores gravity, which keeps the padlock hanging; opening the lock
        // clears this flag.
        padlockBody_->isKinematic = true;
        padlockFall_ = padlock_->AddComponent<Pomby::SpynaDisable>();
        shackle_ = scene_->CreateGameObject("SpynosUzraktas.", &padlock_->transform());

        spynaCam_ = MakeCamera("CameraSpyna", {10, 1, 0});
        // All four wheels share one spot in front of the close-up camera. That does no harm
        // because the tests turn them through RotateKodas() and not by aiming at them.
        for (int i = 0; i < 4; ++i) pad_[i] = MakeWheel<SpynosKodas>("Kodas" + std::to_string(i + 1), {10, 1, 1.5f});
        // The order of these assignments is the order of the digits in the reading: kodas1 gives
        // the first character and kodas4 the last.
        pm_->kodas1 = &pad_[0]->gameObject();
        pm_->kodas2 = &pad_[1]->gameObject();
        pm_->kodas3 = &pad_[2]->gameObject();
        pm_->kodas4 = &pad_[3]->gameObject();

        safe_ = scene_->CreateGameObject("Seifas");
        safe_->tag = "seifas";
        safe_->layer = Pomby::Layers::CamRayCast;
        // Starts out of the look ray's way, so that the padlock is the only lock in view.
        safe_->transform().SetPosition({0, 30, 30});
        safe_->AddComponent<engine::BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
        seifasCam_ = MakeCamera("CameraSeifas", {20, 1, 0});
        for (int i = 0; i < 3; ++i) safeWheels_[i] = MakeWheel<SeifoKodas>("Seifo" + std::to_string(i + 1), {20, 1, 1.5f});
        pm_->kodas1Seifo = &safeWheels_[0]->gameObject();
        pm_->kodas2Seifo = &safeWheels_[1]->gameObject();
        pm_->kodas3Seifo = &safeWheels_[2]->gameObject();

        // The padlock frees this door when sceneIndex is 2 and the next one when it is 3. The
        // safe's code frees the third.
        cellarDoor2_ = MakeDoor("DurysRudys.002", {5, 1, 5});
        cellarDoor3_ = MakeDoor("DurysPozemiu.002", {6, 1, 5});
        safeDoor_ = MakeDoor("SeifoDurys", {7, 1, 5});
        for (Door* d : {cellarDoor2_, cellarDoor3_, safeDoor_}) d->locked = true;
    }

    engine::Camera* MakeCamera(const std::string& name, Vector3 at) {
        GameObject* o = scene_->CreateGameObject(name);
        o->transform().SetPosition(at);
        auto* cam = o->AddComponent<engine::Camera>();
        // The main camera shows the game until a close-up opens, so both close-up cameras start
        // switched off.
        cam->enabled = false;
        return cam;
    }
    // The result is stored as a KodoRatas pointer, the base that both wheel types share, so Turn()
    // and SetWheels() work on either lock.
    template <class Wheel>
    Wheel* MakeWheel(const std::string& name, Vector3 at) {
        GameObject* w = scene_->CreateGameObject(name);
        w->layer = Pomby::Layers::CamRayCast;
        w->transform().SetPosition(at);
        return w->AddComponent<Wheel>();
    }
    // The lock's doors are not targets of their own.
    Door* MakeDoor(const std::string& name, Vector3 at) {
        // The qualifier is needed: this two-argument MakeDoor hides the base fixture's version
        // with three arguments.
        Door* door = PlayerTest::MakeDoor(name, "door", at);
        door->gameObject().layer = engine::Layers::Default;
        return door;
    }

    // Turns a wheel by one digit and lets the turn finish.
    void Turn(KodoRatas* wheel) {
        // The loop runs until the wheel clears its rotate flag. A turn needs about 44 frames, so
        // the limit of 200 only matters if the flag stays set, and then keeps the test from
        // hanging.
        wheel->RotateKodas();
        for (int i = 0; i < 200 && wheel->rotate; ++i) Step();
    }
    void SetWheels(KodoRatas* const* wheels, const std::string& digits) {
        // Sets the digits without turning the wheels, so neither their angles nor the lock's last
        // reading changes. The new digits reach the reading when a wheel next finishes a turn. The
        // array must have at least as many wheels as there are digits.
        for (size_t i = 0; i < digits.size(); ++i) wheels[i]->actualKodasNo = digits[i] - '0';
    }
    // Call after Start() with the padlock in view. TakeAction() goes by the seeSpyna flag, which
    // is set during a frame, hence the step before it.
    void OpenPadlockCloseUp() {
        Step();  // the look ray finds the padlock
        ASSERT_TRUE(pm_->seeSpyna);
        pm_->TakeAction();
    }

    // These pointers refer to objects of the scene and are not deleted here. SetUp() assigns every
    // one of them anew, which the test that rebuilds the chapter in a loop depends on.
    engine::Image* unlockBar_ = nullptr;
    GameObject* padlock_ = nullptr;
    engine::Rigidbody* padlockBody_ = nullptr;
    Pomby::SpynaDisable* padlockFall_ = nullptr;
    GameObject* shackle_ = nullptr;
    engine::Camera* spynaCam_ = nullptr;
    // Index 0 is the leftmost digit, as in the code string.
    KodoRatas* pad_[4] = {};
    GameObject* safe_ = nullptr;
    engine::Camera* seifasCam_ = nullptr;
    KodoRatas* safeWheels_[3] = {};
    Door* cellarDoor2_ = nullptr;
    Door* cellarDoor3_ = nullptr;
    Door* safeDoor_ = nullptr;
};

TEST_F(CodeLockTest, PreparingTheChapterMakesBothCodes) {
    Start();
    // Despite its name, requiredSeifoKodas is the padlock's four-digit code and seifoKodas its
    // last reading; the safe uses the two members ending in 2.
    ASSERT_EQ(pm_->requiredSeifoKodas.size(), 4u);
    EXPECT_EQ(pm_->requiredSeifoKodas2, "472");
    // The readings stay empty until a wheel has finished a turn.
    EXPECT_TRUE(pm_->seifoKodas.empty());
    EXPECT_TRUE(pm_->seifoKodas2.empty());
}

// --- The wheels -----------------------------------------------------------------------------------

TEST_F(CodeLockTest, OneTurnAdvancesOneDigitAndNineWrapsToZero) {
    Start();
    pm_->requiredSeifoKodas = "----";  // no reading can match: the close-up stays as it is
    struct Case {
        int from, to;
    };
    // The same wheel is used for all four cases, so its angle keeps growing while its digit is set
    // by hand. The digit is therefore counted on its own and not worked out from the angle.
    for (const Case c : {Case{0, 1}, Case{4, 5}, Case{8, 9}, Case{9, 0}}) {
        SCOPED_TRACE(c.from);
        pad_[0]->actualKodasNo = c.from;
        Turn(pad_[0]);
        EXPECT_EQ(pad_[0]->actualKodasNo, c.to);
        EXPECT_FALSE(pad_[0]->rotate);
    }
}

TEST_F(CodeLockTest, TouchingATurningWheelQueuesNothing) {
    Start();
    pm_->requiredSeifoKodas = "----";
    pad_[0]->actualKodasNo = 2;
    // Held on the wheel every frame for the length of one turn: only one digit.
    for (int i = 0; i < kFramesPerFirstTurn - 1; ++i) {
        pad_[0]->RotateKodas();
        Step();
    }
    // After 43 frames the wheel has moved 35.8 degrees, just short of 36, yet the digit already
    // reads 3: it changes before the wheel comes to rest. The next frame passes 36 degrees and
    // ends the turn.
    EXPECT_TRUE(pad_[0]->rotate);
    EXPECT_EQ(pad_[0]->actualKodasNo, 3);
    Step();
    EXPECT_FALSE(pad_[0]->rotate);
    EXPECT_EQ(pad_[0]->actualKodasNo, 3);

    // Held on for four seconds: one digit per finished turn, 200 degrees in all, so a sixth turn
    // has started.
    for (int i = 0; i < 240; ++i) {
        pad_[0]->RotateKodas();
        Step();
    }
    // Five more turns fit into the 240 frames, at 44 frames or fewer each, and a sixth is under
    // way but cannot be finished. Its digit is already counted, so the wheel shows 3 + 6 = 9. One
    // extra turn would have wrapped it to 0.
    EXPECT_EQ(pad_[0]->actualKodasNo, 9);
}

TEST_F(CodeLockTest, BothSignsTurnTheWheelTheSameWayAboutItsLockAxis) {
    Start();
    pm_->requiredSeifoKodas = "----";
    // The safe's wheels turn in this test too, and each finished turn checks their own lock, so
    // that code must also be one that no digits can match.
    pm_->requiredSeifoKodas2 = "---";
    // Only the second wheel of each lock gets the other sign; the first keeps its default, which
    // gives a pair to compare on both locks.
    pad_[1]->clockwise = false;
    safeWheels_[1]->clockwise = false;
    for (KodoRatas* w : {pad_[0], pad_[1], safeWheels_[0], safeWheels_[1]}) w->RotateKodas();
    Step(kFramesPerFirstTurn);
    for (KodoRatas* w : {pad_[0], pad_[1], safeWheels_[0], safeWheels_[1]}) EXPECT_FALSE(w->rotate);
    EXPECT_LT(pad_[1]->angleActual, 0.0f);  // the bookkeeping counts down...

    // ...but on screen both wheels have turned forwards by the same amount: the padlock's about z,
    // the safe's about x.
    const float turned = kFramesPerFirstTurn * 50.0f * kFrame;
    // The expected angle is the full 44 frames, about 36.67 degrees. The 0.1 degree tolerance is
    // tight enough to fail if a wheel were snapped back to exactly 36.
    const engine::Quaternion padPose = engine::Quaternion::AngleAxis(turned, {0, 0, 1});
    const engine::Quaternion safePose = engine::Quaternion::AngleAxis(turned, {1, 0, 0});
    EXPECT_LT(engine::Quaternion::Angle(pad_[0]->transform().localRotation(), padPose), 0.1f);
    EXPECT_LT(engine::Quaternion::Angle(pad_[1]->transform().localRotation(), padPose), 0.1f);
    EXPECT_LT(engine::Quaternion::Angle(safeWheels_[0]->transform().localRotation(), safePose), 0.1f);
    EXPECT_LT(engine::Quaternion::Angle(safeWheels_[1]->transform().localRotation(), safePose), 0.1f);
}

// --- The padlock ----------------------------------------------------------------------------------

TEST_F(CodeLockTest, PadlockCloseUpOpensAndItsCloseButtonMakesThePadlockTargetableAgain) {
    Start();
    Step();
    EXPECT_TRUE(pm_->seeSpyna);
    EXPECT_TRUE(pm_->hitActivated);
    EXPECT_EQ(caption_->text, "Use");

    pm_->TakeAction();
    EXPECT_TRUE(spynaCam_->enabled);
    EXPECT_FALSE(camera_->enabled);
    // While its close-up is open the padlock is off the layer the look ray searches, so it cannot
    // be targeted a second time.
    EXPECT_EQ(padlock_->layer, engine::Layers::Default);
    // The safe's close-up sets this same flag, so it tells that a lock is open on screen but not
    // which one.
    EXPECT_TRUE(pm_->spynosAtrakinimasDialogActive);
    EXPECT_FALSE(fps_->enableCamera);
    EXPECT_FALSE(controls_->controlsActive);

    // A wrong reading leaves everything as it is.
    pm_->requiredSeifoKodas = "9999";
    Turn(pad_[0]);
    // The reading is stored even when it is wrong, and it takes in all four wheels although only
    // one has turned.
    EXPECT_EQ(pm_->seifoKodas.size(), 4u);
    EXPECT_FALSE(pm_->openedSpyna);
    EXPECT_TRUE(spynaCam_->enabled);

    gControls_->HideDialogSpynosAtrakinimas();
    EXPECT_FALSE(spynaCam_->enabled);
    EXPECT_TRUE(camera_->enabled);
    EXPECT_FALSE(pm_->spynosAtrakinimasDialogActive);
    EXPECT_TRUE(fps_->enableCamera);
    EXPECT_TRUE(controls_->controlsActive);
    EXPECT_EQ(padlock_->layer, Pomby::Layers::CamRayCast);
    // Closing without the right code leaves the padlock hanging.
    EXPECT_TRUE(padlockBody_->isKinematic);
    // The target flags follow the look ray, so a frame must pass before the padlock is seen again.
    Step();
    EXPECT_TRUE(pm_->seeSpyna);
}

TEST_F(CodeLockTest, PadlockOpensTheMomentTheLastWheelReachesItsDigit) {
    // The padlock guards the cellar door of chapter 1 (scene 2) or of chapter 2 (scene 3).
    for (const int chapter : {2, 3}) {
        SCOPED_TRACE(chapter);
        // Opening the padlock cannot be undone, so each pass needs a fresh chapter. The first pass
        // discards the one the test framework has just set up, and the framework tears down the
        // last.
        TearDown();
        SetUp();
        Start();
        // The scene is built as chapter 2 in both passes. Only this number differs, and it decides
        // which door the padlock frees.
        pm_->sceneIndex = chapter;
        pm_->requiredSeifoKodas = "0112";
        // Two turns of the last wheel lead from 0110 through 0111 to 0112, so one wrong reading is
        // checked before the right one. Codes are text, which keeps the leading zero.
        SetWheels(pad_, "0110");
        OpenPadlockCloseUp();

        Turn(pad_[3]);
        EXPECT_EQ(pm_->seifoKodas, "0111");
        EXPECT_FALSE(pm_->openedSpyna);
        Turn(pad_[3]);
        EXPECT_EQ(pm_->seifoKodas, "0112");
        EXPECT_TRUE(pm_->openedSpyna);
        EXPECT_FALSE(spynaCam_->enabled);
        EXPECT_TRUE(camera_->enabled);
        EXPECT_FALSE(pm_->spynosAtrakinimasDialogActive);
        EXPECT_TRUE(controls_->controlsActive);

        Door* guarded = chapter == 3 ? cellarDoor3_ : cellarDoor2_;
        Door* other = guarded == cellarDoor2_ ? cellarDoor3_ : cellarDoor2_;
        EXPECT_FALSE(guarded->locked);
        EXPECT_TRUE(other->locked);

        // The padlock falls: shackle open, body free, out of targeting for good.
        EXPECT_NEAR(shackle_->transform().localEulerAngles().y, 50.0f, 0.01f);
        EXPECT_FALSE(padlockBody_->isKinematic);
        EXPECT_EQ(padlock_->layer, engine::Layers::Default);
        Step(5);
        EXPECT_LT(padlock_->transform().position().y, 1.7f);
        // Five frames of falling move the padlock only a few centimetres, so it is still about
        // where the ray points. It is the changed layer that keeps it from being seen.
        EXPECT_FALSE(pm_->seeSpyna);
        // Once far below the house it is frozen again.
        for (int i = 0; i < 600 && !padlockFall_->spynaDisabled; ++i) Step();
        // At normal gravity the drop from 1.7 to below -20 takes a little over two seconds, well
        // inside the 600 frames allowed.
        EXPECT_TRUE(padlockFall_->spynaDisabled);
        EXPECT_TRUE(padlockBody_->isKinematic);
        EXPECT_LT(padlock_->transform().position().y, -20.0f);

        // An opened padlock's action does nothing.
        pm_->seeSpyna = true;
        // The flag was set by hand, as if the ray had found the padlock, so it is openedSpyna that
        // must stop the action.
        pm_->TakeAction();
        EXPECT_FALSE(spynaCam_->enabled);
        EXPECT_FALSE(pm_->spynosAtrakinimasDialogActive);
    }
}

// --- The safe -------------------------------------------------------------------------------------

TEST_F(CodeLockTest, RightSafeCodeOpensTheSafeSendsTheGhostBackAndStopsItsScares) {
    GameObject* ghost = scene_->CreateGameObject("Ghost");
    ghost->tag = "enemy";
    ghost->transform().SetPosition({3, 0, 3});
    auto* enemy = ghost->AddComponent<Pomby::EnemyManager>();
    auto* ghostLight = scene_->CreateGameObject("GhostLight", &ghost->transform())->AddComponent<engine::Light>();
    enemy->eLight = ghostLight;
    GameObject* start = scene_->CreateGameObject("Scarejump16Start");
    start->transform().SetPosition({-5, 0, -5});
    std::vector<engine::BoxCollider*> scares;
    for (const char* name : {"Scarejump13Trigger", "Scarejump13Trigger2", "Scarejump14Trigger",
                             "Scarejump14Trigger2", "Scarejump17Trigger", "Scarejump17Trigger2"}) {
        GameObject* o = scene_->CreateGameObject(name);
        o->transform().SetPosition({-8, 0, -8});
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        scares.push_back(box);
    }
    // The safe and the padlock trade places, which puts the safe in front of the camera.
    safe_->transform().SetPosition({0, 1.7f, 1.5f});
    padlock_->transform().SetPosition({0, 30, 30});
    Start();
    // Moves the ghost away from where it started, so that its later position can only come from
    // being sent to the Scarejump16Start marker.
    ghost->transform().SetPosition({4, 0, 4});

    Step();
    ASSERT_TRUE(pm_->seeSeifas);
    EXPECT_EQ(caption_->text, "Use");
    pm_->TakeAction();
    EXPECT_TRUE(seifasCam_->enabled);
    EXPECT_FALSE(camera_->enabled);
    EXPECT_EQ(safe_->layer, engine::Layers::Default);
    EXPECT_TRUE(pm_->spynosAtrakinimasDialogActive);

    // Each wheel is one turn short of its digit. The readings go 461, 471 and 472, and only the
    // last one opens the safe.
    SetWheels(safeWheels_, "361");
    Turn(safeWheels_[0]);
    Turn(safeWheels_[1]);
    EXPECT_EQ(pm_->seifoKodas2, "471");
    EXPECT_FALSE(pm_->openedSeifas);
    EXPECT_TRUE(safeDoor_->locked);
    Turn(safeWheels_[2]);
    EXPECT_EQ(pm_->seifoKodas2, "472");
    EXPECT_TRUE(pm_->openedSeifas);
    EXPECT_FALSE(seifasCam_->enabled);
    EXPECT_TRUE(camera_->enabled);
    EXPECT_FALSE(pm_->spynosAtrakinimasDialogActive);

    EXPECT_FALSE(safeDoor_->locked);
    // The safe's door swings open at once instead of merely being unlocked.
    EXPECT_TRUE(Opened(safeDoor_));
    EXPECT_EQ(safeDoor_->gameObject().layer, engine::Layers::Default);
    // An opened safe stays off the look ray's layer, whereas one closed without the code is put
    // back on it.
    EXPECT_EQ(safe_->layer, engine::Layers::Default);
    EXPECT_LT(Vector3::Distance(ghost->transform().position(), {-5, 0, -5}), 0.01f);
    EXPECT_FALSE(ghostLight->enabled);
    for (auto* box : scares) EXPECT_FALSE(box->enabled) << box->gameObject().name;

    // An opened safe's action does nothing.
    pm_->seeSeifas = true;
    pm_->TakeAction();
    EXPECT_FALSE(seifasCam_->enabled);
}

TEST_F(CodeLockTest, SafeCloseButtonLeavesTheCloseUpAndTheSafeTargetable) {
    Start();
    // The safe is out of sight in this test, so the close-up is entered by direct calls instead of
    // through the look ray and TakeAction().
    pm_->ActivateSeifoAtrakinimas();
    pm_->PauseGame();
    EXPECT_EQ(safe_->layer, engine::Layers::Default);
    gControls_->HideDialogSeifoAtrakinimas();
    EXPECT_FALSE(seifasCam_->enabled);
    EXPECT_TRUE(camera_->enabled);
    EXPECT_EQ(safe_->layer, Pomby::Layers::CamRayCast);
    EXPECT_FALSE(pm_->spynosAtrakinimasDialogActive);
    EXPECT_TRUE(controls_->controlsActive);
    EXPECT_FALSE(pm_->openedSeifas);
}

TEST_F(CodeLockTest, CheckpointNearTheSafeGoesOutOnFirstEntry) {
    GameObject* marker = scene_->CreateGameObject("ParticleSystemBlinkeSeifasCheckpoint");
    auto* particles = marker->AddComponent<engine::ParticleSystem>();
    GameObject* checkpoint = scene_->CreateGameObject("SeifasCheckpoint");
    checkpoint->transform().SetPosition({50, 30, 50});  // away from everything
    auto* box = checkpoint->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {3, 3, 3};
    checkpoint->AddComponent<Pomby::SeifasCheckpointTrigger>();
    Start();
    particles->Play();
    ASSERT_TRUE(particles->isPlaying());
    Step(5);
    // The marker has been running with nobody inside the box, so the trigger must not have fired
    // yet.
    EXPECT_TRUE(box->enabled);
    // The box now reaches 1.5 units to each side and from -0.6 to 2.4 in height. Here the trigger
    // moves onto the player, which counts as an entry just as walking in does.
    checkpoint->transform().SetPosition({0, 0.9f, 0});  // around the player
    Step(5);
    // The trigger switches off its own box, which is what limits it to one entry.
    EXPECT_FALSE(box->enabled);
    EXPECT_FALSE(particles->isPlaying());
}

// --- The wooden number ----------------------------------------------------------------------------

TEST_F(CodeLockTest, WoodenNumberIsTakenOnceAndFitsItsPlaceOnlyWhenHeld) {
    padlock_->transform().SetPosition({0, 30, 30});
    GameObject* number = scene_->CreateGameObject("Kodas9");
    number->tag = "kodas9";
    number->layer = Pomby::Layers::CamRayCast;
    number->transform().SetPosition({0, 1.7f, 1.5f});
    number->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.2f, 0.1f};
    auto* numberMesh = number->AddComponent<engine::MeshRenderer>();
    GameObject* place = scene_->CreateGameObject("Kodas9Vieta");
    place->tag = "kodas9Vieta";
    place->layer = Pomby::Layers::CamRayCast;
    place->transform().SetPosition({0, 30, 30});
    place->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.2f, 0.1f};
    auto* placeMesh = place->AddComponent<engine::MeshRenderer>();
    // The place starts invisible and inserting the number shows this mesh; the number's own object
    // is never moved there.
    placeMesh->enabled = false;
    Start();

    // Without the number, its place only says something is missing.
    place->transform().SetPosition({0, 1.7f, 1.4f});
    // The place spans 1.35 to 1.45 in depth and the number 1.45 to 1.55, so the ray meets the
    // place first although both are straight ahead.
    Step();
    ASSERT_TRUE(pm_->seeKodas9Vieta);
    EXPECT_EQ(pm_->kodas9VietaRef.get(), place);
    EXPECT_EQ(caption_->text, "Insert");
    pm_->TakeAction();
    EXPECT_EQ(info_->text, "Something is missing");
    EXPECT_FALSE(placeMesh->enabled);
    // The place stays targetable after a failed try, so the player can come back with the number.
    EXPECT_EQ(place->layer, Pomby::Layers::CamRayCast);

    // With the place out of the way, the ray reaches the number behind it.
    place->transform().SetPosition({0, 30, 30});
    Step();
    ASSERT_TRUE(pm_->seeKodas9);
    EXPECT_EQ(pm_->kodas9Ref.get(), number);
    EXPECT_EQ(caption_->text, "Take");
    pm_->TakeAction();
    EXPECT_TRUE(pm_->hasKodas9);
    // Taking the number hides it and removes it from targeting, but the object stays in the scene.
    EXPECT_FALSE(numberMesh->enabled);
    EXPECT_EQ(number->layer, engine::Layers::Default);

    place->transform().SetPosition({0, 1.7f, 1.4f});
    Step();
    ASSERT_TRUE(pm_->seeKodas9Vieta);
    pm_->TakeAction();
    EXPECT_TRUE(placeMesh->enabled);
    EXPECT_EQ(place->layer, engine::Layers::Default);
    // Inserting does not use up the flag. What prevents a second insertion is the place leaving
    // the look ray's layer.
    EXPECT_TRUE(pm_->hasKodas9);
}

// --- Hold-to-unlock -------------------------------------------------------------------------------

class UnlockTest : public CodeLockTest {
protected:
    // Puts a door where the padlock hung and checks that it is the current target. MakeDoor()
    // takes doors off the look ray's layer, so it must be put back here.
    void LookAtDoor() {
        padlock_->transform().SetPosition({0, 30, 30});
        door_ = MakeDoor("Durys", {0, 1.7f, 1.5f});
        door_->gameObject().layer = Pomby::Layers::CamRayCast;
        Start();
        Step();
        ASSERT_EQ(pm_->doorRef.get(), door_);
    }
    Door* door_ = nullptr;
};

TEST_F(UnlockTest, AFullBarTakesTwoAndAHalfSecondsOfHoldingThenOpensTheDoor) {
    LookAtDoor();
    pm_->StartUnlocking();
    // The bar gains 0.4 per second and needs 2.5 seconds, or 150 frames. After 145 frames it
    // stands at about 0.97.
    Step(145);  // 2.42 s
    EXPECT_LT(unlockBar_->fillAmount, 1.0f);
    EXPECT_TRUE(pm_->unlocking);
    EXPECT_FALSE(Opened(door_));
    Step(10);  // 2.58 s: full, and the next frame opens the door
    EXPECT_GE(unlockBar_->fillAmount, 1.0f);
    EXPECT_FALSE(pm_->unlocking);
    EXPECT_TRUE(Opened(door_));
    EXPECT_TRUE(controls_->controlsActive);  // an ordinary door does not end the game
}

TEST_F(UnlockTest, ReleasingEmptiesTheBarAndStopsFilling) {
    LookAtDoor();
    pm_->StartUnlocking();
    Step(60);
    EXPECT_NEAR(unlockBar_->fillAmount, 0.4f, 0.02f);
    pm_->ResetUnlockingProgress();
    EXPECT_FALSE(pm_->unlocking);
    EXPECT_EQ(unlockBar_->fillAmount, 0.0f);
    // 200 frames would be enough to fill the bar completely, so a bar still at zero shows that
    // filling has stopped and not just restarted from empty.
    Step(200);
    EXPECT_EQ(unlockBar_->fillAmount, 0.0f);
    EXPECT_FALSE(Opened(door_));
}

TEST_F(UnlockTest, DoorThirtyEndsTheGame) {
    LookAtDoor();
    GameObject* endSound = scene_->CreateGameObject("End");
    auto* end = endSound->AddComponent<engine::AudioSource>();
    end->clip = std::make_shared<engine::AudioClip>();
    end->clip->samples.assign(22050, 0.0f);  // one second of silence
    pm_->end = end;
    // The ending depends on the number recorded here and not on the door in view, which is the
    // same kind the other unlock tests use.
    EXPECT_EQ(pm_->DoorUnlocked(30), 0);
    EXPECT_EQ(pm_->doorUnlockingNo, 30);
    pm_->StartUnlocking();
    // The bar is full after about 150 frames, so the end sound has run for only some ten frames
    // when it is checked, and its one-second clip is still playing.
    Step(160);
    EXPECT_FALSE(pm_->unlocking);
    EXPECT_TRUE(end->isPlaying());
    // Unlike after an ordinary door, control is not given back to the player.
    EXPECT_FALSE(controls_->controlsActive);
    EXPECT_FALSE(fps_->enableCamera);
}

}  // namespace
