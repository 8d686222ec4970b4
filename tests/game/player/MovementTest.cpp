// The first-person controller on a floor: look touches and the locked mouse, the pitch limit, the
// sensitivity rule, gravity and the pause switches, footsteps, the desktop keys and the push on
// loose bodies.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/player/Controls.h"
#include "game/player/FirstPersonController.h"
#include "game/player/KeyBindings.h"
#include "game/core/Layers.h"
#include "game/player/PlayerManager.h"
#include "game/ui/GameplayControls.h"

namespace Pomby {
namespace {

using namespace engine;

// Builds a clip of 2205 silent samples. Each call makes a separate object, so the tests can tell
// clips apart by comparing pointers.
std::shared_ptr<AudioClip> Clip(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(2205, 0.0f);
    return c;
}

// A 40 x 40 floor, the player standing on it with the camera 0.8 up, and the hub with the pad. The pad
// is 300 x 300 pixels from the screen's left edge (centre (150, 0)), so look touches start right of
// x = 400. A banner is reserved at x 700..1100, y 600..700.
class MovementTest : public gametest::GameTest {
protected:
    // At this step 50 frames make one second, which the walking and footstep tests rely on for
    // their distances.
    static constexpr float kDt = 0.02f;  // one physics step per frame

    // Default member initialisers run before this body, so the scene already exists when physics
    // is installed. The collision matrix is reached through a static call, so it is reset here for
    // each test.
    MovementTest() {
        InstallPhysics(engine_);
        Physics::ResetLayerCollisionMatrix();
    }

    // Builds the whole scene, starts it and lets the player settle. Anything read at start, such
    // as withButtons or a stored preference, has to be set before this call. The floor box is 1
    // high, so its centre lies half a unit below floorTop. A test that moves the floor has to move
    // playerAt as well: -4 with -3.1 keeps the same 0.9 between them as the defaults.
    void Build(float floorTop = 0.0f, Vector3 playerAt = {0, 0.9f, 0}) {
        GameObject* floor = scene.CreateGameObject("Floor");
        floor->transform().SetPosition({0, floorTop - 0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {40, 1, 40};

        hub = scene.CreateGameObject("Internal");
        hub->tag = "Internal";
        controls = hub->AddComponent<Controls>();
        // The handlers the desktop keys share with the on-screen buttons.
        if (withButtons) buttons = hub->AddComponent<GameplayControls>();

        GameObject* bannerCanvas = scene.CreateGameObject("BannerCanvas");
        bannerCanvas->AddComponent<Canvas>();
        GameObject* banner = scene.CreateGameObject("Banner");
        banner->transform().SetParent(&bannerCanvas->transform());
        auto* rt = banner->AddComponent<RectTransform>();
        // With both anchors in the canvas's corner the position counts from there: 900 plus or
        // minus 200 and 650 plus or minus 50 give the reserved area.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = {900, 650};
        rt->sizeDelta = {400, 100};
        controls->bannerRect = rt;

        player = scene.CreateGameObject("Player");
        player->tag = "Player";
        player->layer = Pomby::Layers::Player;
        player->transform().SetPosition(playerAt);
        cc = player->AddComponent<CharacterController>();
        cc->height = 1.75f;
        cc->radius = 0.3f;
        audio = player->AddComponent<AudioSource>();
        fpc = player->AddComponent<FirstPersonController>();
        if (withButtons) pm = player->AddComponent<PlayerManager>();
        GameObject* camObject = scene.CreateGameObject("MainCamera");
        camObject->tag = "MainCamera";
        camObject->transform().SetParent(&player->transform(), false);
        camObject->transform().SetLocalPosition({0, 0.8f, 0});
        cam = camObject->AddComponent<Camera>();

        // The scene starts only once every object and component is in place. The pad's sizes are
        // then set before SetUpControllers, which takes them up, and the look test checks that the
        // width did arrive as 300.
        engine_.StartScene();
        Physics::SyncTransforms();
        Frame();
        controls->controlSpriteWidth = controls->controlSpriteHeight = 300;
        controls->SetUpControllers();
        for (int i = 0; i < 10; ++i) Frame();  // settle on the floor
    }

    void Frame() { engine_.Frame(kDt); }
    // Starts a new input frame, as the window backend does before its events.
    InputState& NextInput() {
        // The reference is to the engine's own input state. Events are written into it after
        // BeginFrame and before Frame, which is when the components read them.
        engine_.input().BeginFrame();
        return engine_.input();
    }
    void TouchAt(Vector2 p, TouchPhase phase, int id = 1) {
        NextInput().SetTouch(id, p, phase);
        Frame();
    }
    // Ends a touch where it last was, so letting go adds no drag of its own. One frame runs with
    // the phase at Ended, and the closing NextInput then leaves a new input frame for the caller.
    void Release(int id = 1) {
        auto& in = NextInput();
        for (Touch& t : in.touches)
            if (t.fingerId == id) t.phase = TouchPhase::Ended;
        Frame();
        NextInput();
    }
    // Presses the key once and keeps it down without pressing it again, so an action tied to the
    // press can be told from one tied to holding. The release gets a frame of its own, which makes
    // frames + 1 engine frames in all: HoldKey("W", 20) runs 21.
    void HoldKey(const std::string& key, int frames) {
        NextInput().PressKey(key);
        for (int i = 0; i < frames; ++i) {
            Frame();
            NextInput();
        }
        engine_.input().ReleaseKey(key);
        Frame();
        NextInput();
    }
    float Yaw() const { return player->transform().localEulerAngles().y; }
    // For a turn about x alone, q.x is the sine and q.w the cosine of half the angle, so twice the
    // arctangent gives the pitch with its sign. Looking straight up has q.x / q.w = -1 and reads
    // as -90, where an Euler angle could come back as 270.
    float Pitch() const {
        Quaternion q = cam->transform().localRotation();
        return 2.0f * std::atan(q.x / q.w) * 57.2957795f;
    }

    Scene& scene = NewScene("movement");
    GameObject* hub = nullptr;
    GameObject* player = nullptr;
    Controls* controls = nullptr;
    CharacterController* cc = nullptr;
    AudioSource* audio = nullptr;
    FirstPersonController* fpc = nullptr;
    Camera* cam = nullptr;
    bool withButtons = false;  // set before Build
    GameplayControls* buttons = nullptr;
    PlayerManager* pm = nullptr;
};

// ---- look ----

TEST_F(MovementTest, APoseSetFromOutsideHoldsOnceTheLookIsTold) {
    Build();
    const Quaternion body = Quaternion::Euler(0, 90, 0), head = Quaternion::Euler(30, 0, 0);
    auto place = [&] {
        player->transform().SetRotation(body);
        cam->transform().SetLocalRotation(head);
    };
    // Writes both rotations straight to the transforms, behind the look's back. The look keeps its
    // own targets and applies them again in the following frames.
    place();
    for (int i = 0; i < 10; ++i) Frame();
    // Without being told, the look turns back to the targets it had.
    EXPECT_GT(Quaternion::Angle(player->transform().rotation(), body), 1.0f);
    place();
    // The message makes the look take the present rotations as its targets, for the body and the
    // camera alike. Code that places the player has to send it after setting the rotations, or the
    // pose is lost.
    player->SendMessage("OnPlaced");
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_LT(Quaternion::Angle(player->transform().rotation(), body), 0.01f);
    EXPECT_LT(Quaternion::Angle(cam->transform().localRotation(), head), 0.01f);
}

TEST_F(MovementTest, LookTouchesTurnOnlyRightOfThePadAndOutsideTheBanner) {
    Build();
    // The cases depend on these two values: the line at x = 400 comes from the pad's width, and
    // 0.5 is a factor in the expected yaw.
    ASSERT_FLOAT_EQ(controls->controllerWidth, 300);
    ASSERT_FLOAT_EQ(fpc->GetSensitivity(), 0.5f);
    struct Case {
        const char* what;
        Vector2 from, to;
        float yaw;  // degrees: 40 px x 0.02 s x 0.5 x 25
    };
    const Case cases[] = {
        {"right of the pad", {500, 300}, {540, 300}, 10},
        {"left of the line", {300, 300}, {340, 300}, 0},
        {"exactly on the line", {400, 300}, {400, 300}, 0},
        {"inside the banner", {800, 650}, {840, 650}, 0},
        {"just below the banner", {800, 590}, {840, 590}, 10},
    };
    for (const Case& c : cases) {
        // The body keeps the turn from earlier cases, so each case measures from its own starting
        // yaw. DeltaAngle keeps the difference right if the yaw passes 360.
        float before = Yaw();
        TouchAt(c.from, TouchPhase::Began);
        TouchAt(c.to, TouchPhase::Moved);
        // A frame with the finger held still adds nothing: the expected angle is that of the one
        // moving frame.
        TouchAt(c.to, TouchPhase::Stationary);
        Release();
        EXPECT_NEAR(Mathf::DeltaAngle(before, Yaw()), c.yaw, 1e-3f) << c.what;
    }
}

// Which side of the line counts is decided frame by frame from where the touch is now, not from
// where it began.
TEST_F(MovementTest, ADragTurnsOnlyInTheFramesRightOfTheLine) {
    Build();
    TouchAt({500, 300}, TouchPhase::Began);
    TouchAt({540, 300}, TouchPhase::Moved);
    float afterFirst = Yaw();
    EXPECT_NEAR(afterFirst, 10, 1e-3f);
    // These 150 pixels to the left would turn the body back by 150 x 0.02 x 0.5 x 25 = 37.5
    // degrees if they counted.
    TouchAt({390, 300}, TouchPhase::Moved);
    TouchAt({360, 300}, TouchPhase::Moved);
    EXPECT_NEAR(Yaw(), afterFirst, 1e-4f);
}

// The pitch uses the factor 17.5 where the yaw uses 25, so the first 40 pixels give 40 x 0.02 x
// 0.5 x 17.5 = 7 degrees.
TEST_F(MovementTest, UpAndDownDragsMoveThePitchWithinNinetyDegrees) {
    Build();
    TouchAt({600, 100}, TouchPhase::Began);
    TouchAt({600, 140}, TouchPhase::Moved);
    // An upward drag looks up: a negative turn about x in a y-up, z-forward frame.
    EXPECT_NEAR(Pitch(), -40 * kDt * 0.5f * 17.5f, 1e-3f);
    // Each 100 pixels ask for 17.5 degrees. From -7 the limit is reached in the fifth step, and
    // the remaining steps push against it.
    for (int i = 0; i < 30; ++i) TouchAt({600, 140.0f + 100.0f * static_cast<float>(i + 1)}, TouchPhase::Moved);
    EXPECT_NEAR(Pitch(), -90, 1e-2f);
    // The way from one limit to the other is 180 degrees, about 1030 pixels, so 60 steps of 100
    // are far more than enough to arrive at the lower limit and stay there.
    for (int i = 0; i < 60; ++i) TouchAt({600, 3000.0f - 100.0f * static_cast<float>(i + 1)}, TouchPhase::Moved);
    EXPECT_NEAR(Pitch(), 90, 1e-2f);
    // The camera never rolls or turns sideways under the clamp.
    Quaternion q = cam->transform().localRotation();
    EXPECT_NEAR(q.y, 0, 1e-5f);
    EXPECT_NEAR(q.z, 0, 1e-5f);

    // Resetting gives the camera its start rotation under the body, however the body has turned,
    // and the look starts again from there.
    TouchAt({700, 2000}, TouchPhase::Moved);
    // The 100 pixels sideways just before this turn the body by 100 x 0.02 x 0.5 x 25 = 25
    // degrees. The check makes sure the reset is tried on a body that has really turned.
    ASSERT_GT(std::fabs(Mathf::DeltaAngle(0, Yaw())), 10);
    fpc->ResetCamera();
    // The frames after the reset matter: if the look still held its old target, it would tip the
    // camera back here.
    Release();
    Frame();
    EXPECT_NEAR(Quaternion::Angle(cam->transform().localRotation(), Quaternion::identity()), 0, 1e-2f);
}

TEST_F(MovementTest, SmoothingEasesTowardsTheTarget) {
    Build();
    // The switch also writes the preference, so the choice is stored without a separate call.
    fpc->SetSmooth(true);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::skevan_mouseSmooth), 1);
    TouchAt({500, 300}, TouchPhase::Began);
    TouchAt({540, 300}, TouchPhase::Moved);
    // smoothTime 5 x 0.02 s: a tenth of the way in the first frame.
    EXPECT_NEAR(Yaw(), 1.0f, 0.05f);
    // The finger no longer moves, but the target stays at 10 degrees. With a tenth of the rest
    // covered per frame, 9 x 0.9^100 is left, far below the tolerance.
    for (int i = 0; i < 100; ++i) TouchAt({540, 300}, TouchPhase::Stationary);
    EXPECT_NEAR(Yaw(), 10, 1e-2f);
    fpc->SetSmooth(false);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::skevan_mouseSmooth), 0);
}

TEST_F(MovementTest, LockedMouseTurnsTheViewAndEscapeFreesIt) {
    Build();
    // The button goes down for one frame. It is let go in the next input frame, which stays open
    // for the caller to add events to.
    auto click = [&](Vector2 p) {
        auto& in = NextInput();
        in.mousePosition = p;
        in.mouseButtonDown = in.mouseButton = true;
        Frame();
        NextInput().mouseButton = false;
    };
    click({200, 300});  // on the pad's side: no lock
    EXPECT_FALSE(Input::pointerLocked());
    click({800, 650});  // the banner: no lock
    EXPECT_FALSE(Input::pointerLocked());
    // The first click that is both right of the line at 400 and below the banner, whose lower edge
    // is at 600.
    click({700, 300});
    EXPECT_TRUE(Input::pointerLocked());

    float before = Yaw();
    NextInput().mouseDelta = {60, 0};
    Frame();
    // 60 counts read like a 60-pixel drag lasting one 60 Hz frame: 60 / 60 x 0.5 x 25.
    EXPECT_NEAR(Mathf::DeltaAngle(before, Yaw()), 12.5f, 1e-3f);
    // Twice the sensitivity gives twice the turn for the same 60 counts: 60 / 60 x 1 x 25 = 25
    // degrees.
    fpc->SetSensitivity(1.0f);
    before = Yaw();
    NextInput().mouseDelta = {60, 0};
    Frame();
    EXPECT_NEAR(Mathf::DeltaAngle(before, Yaw()), 25.0f, 1e-3f);

    NextInput().PressKey("Escape");
    Frame();
    EXPECT_FALSE(Input::pointerLocked());
    engine_.input().ReleaseKey("Escape");
    // The same movement that turned the view while locked has to be ignored now that the pointer
    // is free.
    before = Yaw();
    NextInput().mouseDelta = {60, 0};
    Frame();
    EXPECT_NEAR(Yaw(), before, 1e-4f);

    // A pause frees the pointer so the dialog's buttons can be clicked.
    click({700, 300});
    ASSERT_TRUE(Input::pointerLocked());
    fpc->DisableControls();
    // The pointer is given back by the look's own update, so the check needs a frame after the
    // controls go off.
    Frame();
    EXPECT_FALSE(Input::pointerLocked());
    // With the lock switched off by the scene a click never locks.
    fpc->EnableControls();
    // The controls are on again, so the switch alone is what stops this click from locking, at the
    // same spot that locked before.
    fpc->SetCursorLock(false);
    click({700, 300});
    EXPECT_FALSE(Input::pointerLocked());
}

// ---- sensitivity ----

TEST_F(MovementTest, SensitivityBelowATenthBecomesAHundredth) {
    Build();
    // No stored value at start: the look stores and uses 0.5.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::skevan_sensitivity), 0.5f);
    // The limit itself is kept: 0.1 stays 0.1, while 0.0999 drops to 0.01 and not to 0.1. Zero
    // becomes 0.01 too, so the view can still be turned.
    const std::pair<float, float> cases[] = {{0.05f, 0.01f}, {0.1f, 0.1f}, {0.0999f, 0.01f}, {0.8f, 0.8f}, {0, 0.01f}};
    for (auto [given, used] : cases) {
        // The rule is applied before anything is kept, so the getter, the vertical sensitivity and
        // the preference all show the corrected value.
        fpc->SetSensitivity(given);
        EXPECT_FLOAT_EQ(fpc->GetSensitivity(), used) << given;
        EXPECT_FLOAT_EQ(fpc->m_MouseLook.YSensitivity, used) << given;
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::skevan_sensitivity), used) << given;
    }
}

TEST_F(MovementTest, StoredSensitivityIsAppliedAtStart) {
    // This has to come before Build, because the look reads the preference when the scene starts.
    // The value goes through the same rule as a set one and is written back as 0.01.
    PlayerPrefs::SetFloat(PrefKeys::skevan_sensitivity, 0.05f);
    Build();
    EXPECT_FLOAT_EQ(fpc->GetSensitivity(), 0.01f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::skevan_sensitivity), 0.01f);
}

TEST_F(MovementTest, SettingWidgetsStoreAndApplyToThePlayer) {
    Build();
    GameObject* sliderObject = scene.CreateGameObject("SliderSensitivity");
    auto* slider = sliderObject->AddComponent<Slider>();
    auto* sensitivity = sliderObject->AddComponent<SetOptionSensitivity>();
    GameObject* toggleObject = scene.CreateGameObject("ToggleMouseSmooth");
    auto* toggle = toggleObject->AddComponent<Toggle>();
    auto* smooth = toggleObject->AddComponent<SetOptionSmooth>();

    // The widget's value is set silently and the handler called by hand, so each ValueChange is
    // one known call. The 0.05 passes through the player's rule and is stored as 0.01.
    slider->SetValueWithoutNotify(0.05f);
    sensitivity->ValueChange();
    EXPECT_FLOAT_EQ(fpc->GetSensitivity(), 0.01f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::skevan_sensitivity), 0.01f);
    slider->SetValueWithoutNotify(0.1f);
    sensitivity->ValueChange();
    EXPECT_FLOAT_EQ(fpc->GetSensitivity(), 0.1f);

    toggle->SetIsOnWithoutNotify(true);
    smooth->ValueChange();
    EXPECT_TRUE(fpc->m_MouseLook.smooth);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::skevan_mouseSmooth), 1);
    toggle->SetIsOnWithoutNotify(false);
    smooth->ValueChange();
    EXPECT_FALSE(fpc->m_MouseLook.smooth);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::skevan_mouseSmooth), 0);

    // Without a player the slider's raw value is what gets stored.
    player->tag = "Untagged";
    slider->SetValueWithoutNotify(0.05f);
    sensitivity->ValueChange();
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::skevan_sensitivity), 0.05f);
}

// ---- gravity and switches ----

TEST_F(MovementTest, NoFallWhileControlsAreOff) {
    Build(0.0f, {0, 6, 0});
    // Build's settling frames already dropped the player a little; stop it in the air.
    float y = player->transform().position().y;
    // There must be enough height left for the fall at the end of the test, or the floor would
    // stop it early.
    ASSERT_GT(y, 3);
    fpc->DisableControls();
    for (int i = 0; i < 30; ++i) Frame();
    // The comparison is for equal height, not just a slow fall: with the controls off, gravity
    // does not act either.
    EXPECT_FLOAT_EQ(player->transform().position().y, y);
    fpc->EnableControls();
    // 30 frames are 0.6 s, time enough to fall more than one unit.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_LT(player->transform().position().y, y - 1);
}

// Unlike DisableControls, this switch takes away only the walking: z stays at 0 with the key held
// while gravity keeps pulling the player down.
TEST_F(MovementTest, MovementSwitchStopsWalkingButNotFalling) {
    Build(0.0f, {0, 6, 0});
    fpc->DisableMovement();
    float y = player->transform().position().y;
    HoldKey("W", 20);
    EXPECT_NEAR(player->transform().position().z, 0, 1e-4f);
    EXPECT_LT(player->transform().position().y, y - 0.5f);
}

TEST_F(MovementTest, CameraSwitchesAndHeight) {
    Build();
    // The switch sets both the controller's own flag and the Camera component, and the two are
    // expected to agree after each call.
    fpc->DisableCamera();
    EXPECT_FALSE(cam->enabled);
    EXPECT_FALSE(fpc->enableCamera);
    fpc->EnableCamera();
    EXPECT_TRUE(cam->enabled);
    EXPECT_TRUE(fpc->enableCamera);
    // Only the height changes; x and z of the camera's local position stay at 0.
    fpc->SetCamPositionHeight(0.4f);
    EXPECT_EQ(cam->transform().localPosition(), (Vector3{0, 0.4f, 0}));
}

TEST_F(MovementTest, ReleasingThePadPutsTheKnobBackAtRest) {
    Build();
    // The rest position is set well away from the touch point, so a knob that stayed under the
    // finger cannot pass for one that went home.
    controls->joystickPosLeft = {120, -20, 0};
    TouchAt({150, 100}, TouchPhase::Began);
    EXPECT_EQ(controls->leftControlPos, (Vector2{150, 100}));
    EXPECT_GT(player->transform().position().z, 0.01f);  // the pad's upper half walks forward
    Release();
    Frame();
    EXPECT_EQ(controls->leftControlPos, (Vector2{120, -20}));

    // Walking on with a key held, the released pad's knob still goes home.
    NextInput().PressKey("W");
    // W is still down from the line above, since starting a new input frame does not release a
    // key. The knob's return must therefore not depend on the player standing still.
    TouchAt({150, 100}, TouchPhase::Began);
    Release();
    Frame();
    EXPECT_EQ(controls->leftControlPos, (Vector2{120, -20}));
    // Pad and key together walk no faster than the walking speed.
    float z = player->transform().position().z;
    TouchAt({150, 100}, TouchPhase::Moved);
    // One frame at walking speed is 3 x 0.02 = 0.06. Adding the pad's and the key's input without
    // a limit would give up to 0.12.
    EXPECT_NEAR(player->transform().position().z - z, 3.0f * kDt, 1e-3f);
}

// ---- footsteps ----

TEST_F(MovementTest, SingleClipArrayPlaysThatClip) {
    Build();
    auto only = Clip("step");
    fpc->m_FootstepSounds = {only};
    ASSERT_TRUE(cc->isGrounded());
    fpc->PlayFootStepAudio();
    ASSERT_EQ(audio->oneShots().size(), 1u);
    EXPECT_EQ(audio->oneShots()[0].clip, only);
}

TEST_F(MovementTest, FootstepsNeverRepeatTwiceInARow) {
    Build();
    auto a = Clip("a"), b = Clip("b"), c = Clip("c");
    fpc->m_FootstepSounds = {a, b, c};
    std::vector<std::shared_ptr<AudioClip>> played;
    for (int i = 0; i < 60; ++i) {
        fpc->PlayFootStepAudio();
        // The source's clip is the one chosen last, so reading it after each call records the
        // sequence.
        played.push_back(audio->clip);
    }
    bool sawA = false, sawB = false, sawC = false;
    for (size_t i = 0; i < played.size(); ++i) {
        if (i > 0) {
            EXPECT_NE(played[i], played[i - 1]) << "step " << i;
        }
        sawA |= played[i] == a;
        sawB |= played[i] == b;
        sawC |= played[i] == c;
    }
    // All three must turn up; otherwise a choice that only swapped between two clips would pass
    // the check above.
    EXPECT_TRUE(sawA && sawB && sawC);
}

TEST_F(MovementTest, WalkingPlaysFootstepsOnlyWhenAudibleAndOnTheGround) {
    Build();
    fpc->m_FootstepSounds = {Clip("a"), Clip("b")};
    // Half a minute of walking is not needed: one second with the sound switched off must leave no
    // one-shot, and the same second with it on must leave some.
    fpc->playFootStep = false;
    HoldKey("W", 50);
    EXPECT_TRUE(audio->oneShots().empty());
    fpc->PlayFootStepSound(true);
    HoldKey("W", 50);
    // 3 units/s + 3 lengthening over 1 s, one step every 4: at least one step, a few at most.
    EXPECT_GE(audio->oneShots().size(), 1u);
    EXPECT_LE(audio->oneShots().size(), 3u);
}

TEST_F(MovementTest, WaterFootstepsBelowTheWaterLine) {
    Build(-4.0f, {0, -3.1f, 0});
    auto dry = Clip("dry"), wet = Clip("wet");
    // Each array holds one clip twice, so whichever entry is picked, the clip tells which array it
    // came from.
    fpc->m_FootstepSounds = {dry, dry};
    fpc->m_FootstepSounds2 = {wet, wet};
    fpc->checkWater = true;  // as in chapter 2
    ASSERT_LT(player->transform().position().y, -2.8f);
    HoldKey("W", 50);
    ASSERT_FALSE(audio->oneShots().empty());
    // Walking below the line at -2.8 has itself switched from the first array to the second; the
    // test never asked for it.
    EXPECT_FALSE(fpc->playFootStep1);
    EXPECT_EQ(audio->oneShots().back().clip, wet);
    // The two flags exclude each other: choosing the first array also clears the second.
    fpc->PlayFootStepsArray1();
    EXPECT_TRUE(fpc->playFootStep1);
    EXPECT_FALSE(fpc->playFootStep2);
}

// ---- desktop keys ----

TEST_F(MovementTest, BoundKeysWalkThePlayer) {
    Build();
    struct Case {
        const char* key;
        Vector3 direction;
    };
    // The directions are world axes, which works because the player has not turned and still faces
    // along z.
    const Case cases[] = {{"W", {0, 0, 1}}, {"S", {0, 0, -1}}, {"A", {-1, 0, 0}}, {"D", {1, 0, 0}}};
    for (const Case& c : cases) {
        Vector3 from = player->transform().position();
        HoldKey(c.key, 50);
        // The movement is split into the part along the expected direction, which must be about 3,
        // and whatever is left, which must be close to nothing.
        Vector3 moved = player->transform().position() - from;
        // One second at the walking speed of 3 (the release frame adds one more step).
        EXPECT_NEAR(Vector3::Dot(moved, c.direction), 3.0f, 0.25f) << c.key;
        EXPECT_NEAR((moved - c.direction * Vector3::Dot(moved, c.direction)).Magnitude(), 0, 0.05f) << c.key;
    }
}

TEST_F(MovementTest, RebindingAKeyMovesTheActionToIt) {
    Build();
    // The binding is changed after the scene has started and still takes effect, so the controller
    // must not rely on bindings read once at start.
    PlayerPrefs::SetString(PrefKeys::skevan_key_code_moveForward, "K");
    Vector3 from = player->transform().position();
    HoldKey("W", 20);
    EXPECT_NEAR(player->transform().position().z, from.z, 1e-3f);
    HoldKey("K", 20);
    // 20 frames at 0.06 are 1.2 units, which leaves room above the 0.8 asked for.
    EXPECT_GT(player->transform().position().z, from.z + 0.8f);
}

TEST_F(MovementTest, KeysAreIgnoredWhilePaused) {
    withButtons = true;
    Build();
    // The pause is switched on at the hub, not at the controller, and has to reach the pad, the
    // walking keys and the action keys alike. withButtons is needed so that C has a handler that
    // could react.
    controls->DisableControls();
    Vector3 from = player->transform().position();
    TouchAt({150, 100}, TouchPhase::Began);  // the pad is not read either
    Release();
    HoldKey("W", 20);
    HoldKey("C", 2);
    EXPECT_NEAR((player->transform().position() - from).Magnitude(), 0, 1e-3f);
    EXPECT_TRUE(pm->standing) << "no crouch while paused";
}

// What the keys reach: a key in front of the camera for the action, a flashlight the player owns, and
// the scene's inventory.
class ActionKeysTest : public MovementTest {
protected:
    // withButtons is set first because Build reads it to decide whether to add the button handlers
    // and the PlayerManager.
    void SetUp() override {
        withButtons = true;
        Build();
        key = scene.CreateGameObject("Key");
        key->tag = "raktas";
        key->layer = Layers::CamRayCast;
        // 1.2 in front of the camera, on its line of sight. The box is 0.3 deep, so its near face
        // is 1.05 away.
        key->transform().SetPosition(cam->transform().position() + Vector3{0, 0, 1.2f});
        key->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
        light = cam->gameObject().AddComponent<Light>();
        light->enabled = false;
        pm->flashlight = light;
        pm->hasZibintuvelis = true;
        // The key was added after Build's own sync, so physics has to be told where it is before a
        // ray can find it.
        Physics::SyncTransforms();
        Frame();
    }
    GameObject* key = nullptr;
    Light* light = nullptr;
};

TEST_F(ActionKeysTest, EachActionKeyRunsItsButtonsHandlerOncePerPress) {
    // The inventory key acts only in a scene with this object; the next test leaves it out.
    scene.CreateGameObject("Inventory");
    // Held for several frames, each key acts once: the key taken, a crouch, the light switched on,
    // the inventory opened (twice would undo the crouch, the light and the inventory).
    HoldKey("E", 5);
    EXPECT_TRUE(pm->hasKey);
    HoldKey("C", 5);
    EXPECT_FALSE(pm->standing);
    HoldKey("F", 5);
    EXPECT_TRUE(light->enabled);
    HoldKey("I", 5);
    EXPECT_TRUE(pm->inventoryDialogActive);
}

// The flashlight is tried after the inventory key to show that a press with nothing to open does
// not disturb the other keys.
TEST_F(ActionKeysTest, TheInventoryKeyDoesNothingInASceneWithoutAnInventory) {
    HoldKey("I", 2);
    HoldKey("F", 2);
    EXPECT_FALSE(pm->inventoryDialogActive);
    EXPECT_TRUE(light->enabled) << "the flashlight key still works";
}

// ---- bodies and the camera bob ----

TEST_F(MovementTest, TouchingALooseBodyPushesItUnlessOnlyStandingOrKinematic) {
    Build();
    // Both bodies stand at the same place, far from the player, who never reaches them. The hits
    // are made by hand below, so the position does not affect the result.
    auto body = [&](const std::string& name, bool kinematic) {
        GameObject* o = scene.CreateGameObject(name);
        o->transform().SetPosition({5, 0.25f, 5});
        auto* collider = o->AddComponent<BoxCollider>();
        collider->size = {0.5f, 0.5f, 0.5f};
        o->AddComponent<Rigidbody>()->isKinematic = kinematic;
        return collider;
    };
    BoxCollider* loose = body("Loose", false);
    BoxCollider* fixed = body("Fixed", true);
    NextInput().PressKey("W");
    Frame();  // the capsule now has a velocity to push with
    const Vector3 v = cc->velocity();
    ASSERT_GT(v.z, 1);
    struct Case {
        const char* what;
        BoxCollider* collider;
        CollisionFlags lastMove;
        bool pushed;
    };
    const Case cases[] = {
        {"loose body beside", loose, CollisionFlags::Sides | CollisionFlags::Below, true},
        {"loose body under the feet only", loose, CollisionFlags::Below, false},
        {"kinematic body beside", fixed, CollisionFlags::Sides, false},
    };
    for (const Case& c : cases) {
        Rigidbody* rb = c.collider->attachedRigidbody();
        // Forces pile up until they are used, so the list is emptied to count only what this case
        // adds.
        rb->pendingForces().clear();
        // The rule looks at the flags of the last move, so they are set directly. Below alone
        // means standing on the body and gives no push; Below together with Sides still pushes.
        fpc->m_CollisionFlags = c.lastMove;
        ControllerColliderHit hit;
        hit.controller = cc;
        hit.collider = c.collider;
        hit.gameObject = &c.collider->gameObject();
        hit.point = {5, 0.3f, 4.75f};
        fpc->OnControllerColliderHit(hit);
        ASSERT_EQ(rb->pendingForces().size(), c.pushed ? 1u : 0u) << c.what;
        if (!c.pushed) continue;
        const auto& f = rb->pendingForces()[0];
        EXPECT_EQ(f.mode, ForceMode::Impulse) << c.what;
        EXPECT_EQ(f.worldPoint, hit.point) << c.what;
        // The push is a tenth of the capsule's velocity: walking at 3 gives an impulse of 0.3,
        // applied at the point of contact.
        EXPECT_NEAR((f.value - v * 0.1f).Magnitude(), 0, 1e-5f) << c.what;
    }
}

TEST_F(MovementTest, HeadBobMovesTheCameraOnlyWhenSwitchedOn) {
    Build();
    HoldKey("W", 30);
    // An exact match, since with the bob off nothing may move the camera, even after 30 frames of
    // walking.
    EXPECT_EQ(cam->transform().localPosition(), (Vector3{0, 0.8f, 0}));
    fpc->m_UseHeadBob = true;
    // The starting values lie outside any height the camera can have here, so the first frame
    // replaces both.
    float lowest = 10, highest = -10;
    NextInput().PressKey("W");
    for (int i = 0; i < 60; ++i) {
        Frame();
        NextInput();
        lowest = std::min(lowest, cam->transform().localPosition().y);
        highest = std::max(highest, cam->transform().localPosition().y);
    }
    engine_.input().ReleaseKey("W");
    EXPECT_GT(highest - lowest, 0.02f);
    // The bob swings around the camera's resting height of 0.8, so it may leave it by at most
    // verticalBobRange either way.
    EXPECT_LE(highest, 0.8f + fpc->m_HeadBob.verticalBobRange + 1e-4f);
    EXPECT_GE(lowest, 0.8f - fpc->m_HeadBob.verticalBobRange - 1e-4f);
}

TEST(CameraHelpers, DipAndKickGoOutAndComeBack) {
    LerpControlledBob dip;
    dip.bobDuration = 0.2f;
    dip.bobAmount = 0.1f;
    EXPECT_EQ(dip.Offset(), 0);
    dip.DoBobCycle();
    // The way out takes bobDuration and the way back as long again. After 0.1 of 0.2 s the offset
    // is half of 0.1, that is 0.05.
    dip.Step(0.1f);
    EXPECT_NEAR(dip.Offset(), 0.05f, 1e-5f);
    dip.Step(0.1f);
    EXPECT_NEAR(dip.Offset(), 0.1f, 1e-5f);
    // 0.15 of 0.2 s into the way back leaves a quarter of the amount, 0.1 x 0.25 = 0.025.
    dip.Step(0.15f);
    EXPECT_NEAR(dip.Offset(), 0.025f, 1e-5f);
    // This step runs past the end by 0.05 s. The offset has to stop at exactly 0, not go below it,
    // and the cycle ends.
    dip.Step(0.1f);
    EXPECT_EQ(dip.Offset(), 0);
    EXPECT_FALSE(dip.running());

    Engine engine{EngineConfig{}};
    Scene& scene = engine.NewEmptyScene("kick");
    auto* cam = scene.CreateGameObject("Cam")->AddComponent<Camera>();
    cam->fieldOfView = 60;
    FOVKick kick;
    kick.Setup(cam);
    kick.Step(1);
    EXPECT_EQ(cam->fieldOfView, 60);  // no kick without a start
    kick.KickUp();
    // The kick adds 3 degrees in one second along a smooth step, which is 0.5 at its middle: 60 +
    // 1.5 = 61.5.
    kick.Step(0.5f);
    EXPECT_NEAR(cam->fieldOfView, 61.5f, 1e-4f);  // half way along a smooth step
    kick.Step(1);
    EXPECT_NEAR(cam->fieldOfView, 63, 1e-4f);
    kick.KickDown();
    // A step longer than the way back ends at the original 60 and does not overshoot it.
    kick.Step(2);
    EXPECT_NEAR(cam->fieldOfView, 60, 1e-4f);
}

// ---- scene files ----

class MovementScene : public gametest::GameTest {};

// The text sets some fields through dotted names, such as m_MouseLook.smoothTime, which reach into
// the controller's nested parts. Fields it leaves out must keep their defaults.
TEST_F(MovementScene, ControllerLookAndPadTakeTheirValuesFromTheSceneFile) {
    TypeRegistry& r = engine_.types();
    Scene& scene = NewScene("file");
    const char* text = R"(
objects:
  - name: Internal
    tag: Internal
    components:
      - Controls: {controlPosOffset: 30, bannerRect: /Canvas/Banner}
  - name: Canvas
    components:
      - Canvas: {}
    children:
      - name: Banner
        components:
          - RectTransform: {sizeDelta: [320, 50]}
  - name: Player
    tag: Player
    components:
      - CharacterController: {height: 1.75, radius: 0.3}
      - AudioSource: {}
      - FirstPersonController:
          m_WalkSpeed: 3
          m_StepInterval: 5
          m_FootstepSounds: [footstep_floor_1, footstep_floor_2]
          m_FootstepSounds2: [footstep_water_1, footstep_water_2]
          m_MouseLook.MinimumX: -80
          m_MouseLook.smoothTime: 8
          m_HeadBob.verticalBobRange: 0.07
)";
    LoadSceneText(scene, text, "movement.yaml", {}, r);
    auto* fpc = scene.Find("Player")->GetComponent<FirstPersonController>();
    auto* controls = scene.Find("Internal")->GetComponent<Controls>();
    ASSERT_TRUE(fpc && controls);
    EXPECT_FLOAT_EQ(fpc->m_StepInterval, 5);
    ASSERT_EQ(fpc->m_FootstepSounds.size(), 2u);
    EXPECT_EQ(fpc->m_FootstepSounds[1]->name, "footstep_floor_2");
    EXPECT_EQ(fpc->m_FootstepSounds2.size(), 2u);
    EXPECT_FLOAT_EQ(fpc->m_MouseLook.MinimumX, -80);
    // The text does not mention this limit, so 90 shows that setting MinimumX beside it leaves the
    // default alone.
    EXPECT_FLOAT_EQ(fpc->m_MouseLook.MaximumX, 90);
    EXPECT_FLOAT_EQ(fpc->m_MouseLook.smoothTime, 8);
    EXPECT_FLOAT_EQ(fpc->m_HeadBob.verticalBobRange, 0.07f);
    EXPECT_FLOAT_EQ(controls->controlPosOffset, 30);
    // The text gives a path to an object, and the loader has to turn it into that object's
    // RectTransform. Banner is written after Internal, so the reference points forward in the
    // file.
    EXPECT_EQ(controls->bannerRect.get(), scene.Find("/Canvas/Banner")->GetComponent<RectTransform>());
    // The operations that scenes, buttons and other components call by name.
    const TypeInfo* t = r.Find("FirstPersonController");
    // Callers use these names as text, so renaming a method without its registration would show up
    // only when called. Here the missing name is printed instead.
    for (const char* op : {"EnableCamera", "DisableCamera", "EnableControls", "DisableControls", "EnableMovement",
                           "DisableMovement", "SetCamPositionHeight", "SetSensitivity", "SetSmooth",
                           "PlayFootStepsArray1", "PlayFootStepsArray2", "PlayFootStepSound", "ResetCamera",
                           "SetCursorLock"})
        EXPECT_TRUE(t->FindOperation(op)) << op;
}

}  // namespace
}  // namespace Pomby
