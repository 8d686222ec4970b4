/*
 * Drives the player's body and camera from the touch pad, the bound keys and the mouse. Update
 * turns the view, advances the jump bob and the field-of-view kick and answers the action keys.
 * FixedUpdate builds a velocity from pad and keys, moves the CharacterController and then uses the
 * velocity that results for footsteps and head bob. enableCamera gates looking, walking and action
 * keys together, while movementEnabled drops just the walking input and leaves gravity running.
 * Start has to come first, since it finds the controller, camera and pad that the rest works on.
 */
#include "game/player/FirstPersonController.h"

#include <utility>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/Keys.h"
#include "game/player/Controls.h"
#include "game/player/KeyBindings.h"
#include "game/player/PlayerManager.h"
#include "game/ui/GameplayControls.h"

namespace Pomby {

using engine::Vector2;
using engine::Vector3;

namespace {
// Below this height the chapter-2 floor is under water.
constexpr float kWaterLine = -2.8f;
constexpr int kWaterScene = Scenes::Chapter2;
}  // namespace

void FirstPersonController::Start() {
    m_CharacterController = GetComponent<engine::CharacterController>();
    // The main camera is the player's child; Camera::main() finds it by its tag.
    engine::Camera* cam = engine::Camera::main();
    // A main camera outside the player gives way to a camera found under the player. If there is
    // none, the main camera is kept, and with neither the pointer stays null, which is why later
    // uses test m_Camera.
    if (!cam || !cam->transform().IsChildOf(&transform())) {
        if (auto* child = gameObject().GetComponentInChildren<engine::Camera>(true)) cam = child;
    }
    m_Camera = cam;
    // Taken before any bob moves the camera: both the head bob and the standing height in
    // UpdateCameraPosition start from this position.
    if (cam) m_OriginalCameraPosition = cam->transform().localPosition();
    m_FovKick.Setup(cam);
    m_HeadBob.Setup(m_OriginalCameraPosition, m_StepInterval);
    // With both counters at 0 the first movement passes the threshold at once, so a step falls due
    // as soon as the player sets off.
    m_StepCycle = 0;
    m_NextStep = 0;
    m_Jumping = false;
    // Keeps the first FixedUpdate from seeing a change of gait that never happened.
    m_WasWalking = m_IsWalking;
    m_AudioSource = GetComponent<engine::AudioSource>();
    // Relative to the body: the look turns the body, the camera only pitches under it.
    if (cam) camTransformInit = cam->transform().localRotation();
    if (cam) m_MouseLook.Init(transform(), cam->transform());
    control = nullptr;
    if (auto* hub = scene().FindWithTag(kInternal)) control = hub->GetComponent<Controls>();
    // Has to follow the assignment of m_Camera; before it, the flag would be set but the camera
    // component left as it was.
    EnableCamera();
    pManager = gameObject().GetComponent<PlayerManager>();
    playFootStep1 = true;
    checkWater = scene().buildIndex() == kWaterScene;
}

void FirstPersonController::Update() {
    if (enableCamera && m_Camera) m_MouseLook.LookRotation(transform(), m_Camera->transform());
    const bool grounded = m_CharacterController && m_CharacterController->isGrounded();
    // On the frame the ground is lost, this clears the downward speed FixedUpdate uses to hold the
    // player to the floor, so a fall off a ledge starts from rest.
    if (!grounded && !m_Jumping && m_PreviouslyGrounded) m_MoveDir.y = 0;
    // Updated after the test above, which needs the value from the previous frame.
    m_PreviouslyGrounded = grounded;

    const float dt = engine::Time::deltaTime();
    m_JumpBob.Step(dt);
    m_FovKick.Step(dt);
    DesktopControls();
}

// A scene without a pad counts as having active controls, so keys and mouse work there too.
bool FirstPersonController::PlayRunning() const { return enableCamera && (!control || control->controlsActive); }

// Opposite keys cancel out. Two keys at right angles give a vector about 1.41 long, which
// FixedUpdate shortens.
Vector2 FirstPersonController::KeyboardInput() {
    Vector2 in{};
    if (IsBoundKeyHeld(KeyAction::MoveForward)) in.y += 1;
    if (IsBoundKeyHeld(KeyAction::MoveBackward)) in.y -= 1;
    if (IsBoundKeyHeld(KeyAction::MoveRight)) in.x += 1;
    if (IsBoundKeyHeld(KeyAction::MoveLeft)) in.x -= 1;
    return in;
}

void FirstPersonController::DesktopControls() {
    if (!PlayRunning()) {
        // A dialog or a close-up has the screen: the mouse must reach its buttons.
        m_MouseLook.ReleasePointer();
        return;
    }
    m_MouseLook.UpdateCursorLock(scene());

    // The keys do what the on-screen buttons do, through the same handlers.
    const bool crouch = WasBoundKeyPressed(KeyAction::Crouch), act = WasBoundKeyPressed(KeyAction::Interact),
               light = WasBoundKeyPressed(KeyAction::Flashlight), inventory = WasBoundKeyPressed(KeyAction::Inventory);
    // Looked up only on a key press: the frames without one cost no walk through the scene.
    if (!crouch && !act && !light && !inventory) return;
    engine::GameObject* player = scene().FindWithTag("Player");
    engine::GameObject* hub = scene().FindWithTag(kInternal);
    PlayerManager* pm = player ? player->GetComponent<PlayerManager>() : nullptr;
    GameplayControls* buttons = hub ? hub->GetComponent<GameplayControls>() : nullptr;
    // Keys pressed in the same frame are all handled, in this order; a press whose component was
    // not found does nothing.
    if (crouch && pm) pm->Crouch();
    if (act && pm) pm->TakeAction();
    if (light && buttons) buttons->Zibintuvelis();
    // The inventory view needs the scene's inventory; without one it would only blank the screen.
    if (inventory && buttons && scene().Find("Inventory")) buttons->Inventory();
}

void FirstPersonController::FixedUpdate() {
    // This stops gravity as well: with the camera disabled the body hangs where it is until
    // EnableCamera.
    if (!enableCamera) return;
    const float dt = engine::Time::fixedDeltaTime();

    Vector2 pad{};
    const bool padActive = !control || control->controlsActive;
    if (control && control->controlsActive) pad = control->GetInputMobile();
    // The pad is dropped after it was read, and GetInputMobile may already have moved the knob;
    // the empty value makes the next step send it home again.
    if (!movementEnabled) pad = {};
    // The knob goes home when the pad gives nothing, whatever the keys do: they never move it.
    if (pad == Vector2{} && control) control->SetLeftControlPos(control->joystickPosLeft.x, control->joystickPosLeft.y);
    Vector2 input = pad;
    if (padActive && movementEnabled) input += KeyboardInput();
    const float speed = m_IsWalking ? m_WalkSpeed : m_RunSpeed;
    // Shortens only what is longer than 1, so a light touch keeps its slower pace. Keys forward
    // and right, (1, 1), become about (0.71, 0.71), and pad 0.45 plus the forward key, 1.45,
    // becomes 1.
    if (input.Magnitude() > 1) input = input / input.Magnitude();
    m_Input = input;

    const Vector3 desired = transform().forward() * input.y + transform().right() * input.x;
    // Only x and z are replaced; y carries the falling speed from one step to the next.
    m_MoveDir.x = desired.x * speed;
    m_MoveDir.z = desired.z * speed;

    const bool grounded = m_CharacterController && m_CharacterController->isGrounded();
    // On the ground y is a constant downward push, so it does not build up. In the air it
    // accumulates: with gravity -10, a multiplier of 2 and steps of 0.02 s, each step adds -0.4.
    if (grounded)
        m_MoveDir.y = -m_StickToGroundForce;
    else
        m_MoveDir += engine::Physics::gravity * m_GravityMultiplier * dt;

    // Move takes a distance, hence the factor dt. The flags it returns are kept for
    // OnControllerColliderHit.
    if (m_CharacterController) m_CollisionFlags = m_CharacterController->Move(m_MoveDir * dt);

    // The kick follows a change of gait, which the scene alone can make.
    if (m_IsWalking != m_WasWalking && m_UseFovKick && m_CharacterController &&
        m_CharacterController->velocity().SqrMagnitude() > 0) {
        if (m_IsWalking)
            m_FovKick.KickDown();
        else
            m_FovKick.KickUp();
    }
    // Stored even if no kick was started, so a change of gait while standing still is not made up
    // for once the player moves.
    m_WasWalking = m_IsWalking;

    // Both calls read the controller's velocity, so they come after Move.
    ProgressStepCycle(speed);
    UpdateCameraPosition(speed);
}

void FirstPersonController::ProgressStepCycle(float speed) {
    if (!m_CharacterController) return;
    const float dt = engine::Time::fixedDeltaTime();
    const float lengthen = m_IsWalking ? 1.0f : m_RunstepLenghten;
    const Vector3 v = m_CharacterController->velocity();
    // Needs real motion as well as input: being carried or falling without input makes no steps,
    // nor does pushing against a wall without moving. Example: walking at velocity 4 with speed 4
    // and steps of 0.02 s adds (4 + 4) x 0.02 = 0.16, so an interval of 5 is passed after 32
    // steps, or 0.64 s.
    if (v.SqrMagnitude() > 0 && !(m_Input == Vector2{})) m_StepCycle += (v.Magnitude() + speed * lengthen) * dt;
    if (!(m_StepCycle > m_NextStep)) return;
    // The next step is scheduled before the mute test below, so no overdue sound plays the moment
    // playFootStep is switched on again.
    m_NextStep = m_StepCycle + m_StepInterval;
    if (!playFootStep) return;
    // Chosen anew at each step from the player's height, which overrides any earlier choice of
    // sound set in this scene.
    if (checkWater) {
        if (transform().position().y < kWaterLine)
            PlayFootStepsArray2();
        else
            PlayFootStepsArray1();
    }
    PlayFootStepAudio();
}

void FirstPersonController::PlayFootStepAudio() {
    if (!m_CharacterController || !m_CharacterController->isGrounded()) return;
    // A reference, because the swap at the end has to reorder the stored list itself.
    auto& sounds = playFootStep1 ? m_FootstepSounds : m_FootstepSounds2;
    const int n = static_cast<int>(sounds.size());
    if (n == 0 || !m_AudioSource) return;
    // Index 0 holds the clip just played, so drawing from 1..n-1 never repeats it. A single clip
    // has nothing to alternate with and simply plays.
    const int i = n == 1 ? 0 : engine::Random::Range(1, n);
    m_AudioSource->clip = sounds[static_cast<size_t>(i)];
    m_AudioSource->PlayOneShot(m_AudioSource->clip);
    // Example: from A, B, C, drawing index 2 plays C and leaves C, B, A, so the next draw is
    // between B and A.
    std::swap(sounds[static_cast<size_t>(i)], sounds[0]);
}

void FirstPersonController::UpdateCameraPosition(float speed) {
    if (!m_UseHeadBob || !m_Camera || !m_CharacterController) return;
    engine::Transform& cam = m_Camera->transform();
    const float lengthen = m_IsWalking ? 1.0f : m_RunstepLenghten;
    const Vector3 v = m_CharacterController->velocity();
    Vector3 pos;
    // Bobs only while moving on the ground. Standing or in the air, the camera keeps its sideways
    // position and its height returns to the rest height less the jump bob.
    if (v.SqrMagnitude() > 0 && m_CharacterController->isGrounded()) {
        pos = m_HeadBob.DoHeadBob(v.Magnitude() + speed * lengthen, engine::Time::fixedDeltaTime());
        pos.y -= m_JumpBob.Offset();
    } else {
        pos = cam.localPosition();
        pos.y = m_OriginalCameraPosition.y - m_JumpBob.Offset();
    }
    cam.SetLocalPosition(pos);
}

// Pushes loose bodies the player walks into. The flags are compared as a whole, so touching the
// floor and a side together still pushes.
void FirstPersonController::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    // Standing on something is no push.
    if (m_CollisionFlags == engine::CollisionFlags::Below) return;
    if (!hit.collider) return;
    engine::Rigidbody* body = hit.collider->attachedRigidbody();
    if (!body || body->isKinematic) return;
    const Vector3 v = m_CharacterController ? m_CharacterController->velocity() : Vector3{};
    // A tenth of the player's velocity as an impulse: at velocity 4 it is 0.4, which moves a body
    // of mass 2 by 0.2 per second. Applied at the contact point, it can also spin the body.
    body->AddForceAtPosition(v * 0.1f, hit.point, engine::ForceMode::Impulse);
}

void FirstPersonController::EnableCamera() {
    if (m_Camera) m_Camera->enabled = true;
    enableCamera = true;
}

// The flag is cleared even without a camera, since it also gates movement. The next Update then
// releases the mouse pointer through DesktopControls.
void FirstPersonController::DisableCamera() {
    if (m_Camera) m_Camera->enabled = false;
    enableCamera = false;
}

// With m_UseHeadBob on, UpdateCameraPosition sets the height again at the next fixed step, so a
// height set here lasts while the bob is off or the camera is disabled.
void FirstPersonController::SetCamPositionHeight(float camHeight) {
    if (!m_Camera) return;
    engine::Transform& cam = m_Camera->transform();
    Vector3 p = cam.localPosition();
    p.y = camHeight;
    cam.SetLocalPosition(p);
}

// Takes effect at once and is also stored in the preferences, as 1 or 0.
void FirstPersonController::SetSmooth(bool smoothMouse) {
    m_MouseLook.smooth = smoothMouse;
    engine::PlayerPrefs::SetInt(PrefKeys::skevan_mouseSmooth, smoothMouse ? 1 : 0);
}

// The two flags are kept opposite, but PlayFootStepAudio reads just playFootStep1; change them
// through these two methods.
void FirstPersonController::PlayFootStepsArray1() {
    playFootStep1 = true;
    playFootStep2 = false;
}

void FirstPersonController::PlayFootStepsArray2() {
    playFootStep1 = false;
    playFootStep2 = true;
}

// Call after the player has been put somewhere with a new rotation: the look takes the present
// rotations as its targets and goes on from there, not from the old direction.
void FirstPersonController::OnPlaced() {
    m_MouseLook.m_CharacterTargetRot = transform().localRotation();
    if (m_Camera) m_MouseLook.m_CameraTargetRot = m_Camera->transform().localRotation();
}

void FirstPersonController::ResetCamera() {
    if (!m_Camera) return;
    // The rotation is restored before Init, which is handed the camera's transform and so sees the
    // restored pose.
    m_Camera->transform().SetLocalRotation(camTransformInit);
    m_MouseLook.Init(transform(), m_Camera->transform());
}

void FirstPersonController::Describe(engine::TypeBuilder<FirstPersonController>& t) {
    using F = FirstPersonController;
    // The helpers are plain members, so their scene values are listed as "m_MouseLook.<field>" and so on.
    t.Field("m_MouseLook.XSensitivity", &F::m_MouseLook, &MouseLook::XSensitivity);
    t.Field("m_MouseLook.YSensitivity", &F::m_MouseLook, &MouseLook::YSensitivity);
    t.Field("m_MouseLook.clampVerticalRotation", &F::m_MouseLook, &MouseLook::clampVerticalRotation);
    t.Field("m_MouseLook.MinimumX", &F::m_MouseLook, &MouseLook::MinimumX);
    t.Field("m_MouseLook.MaximumX", &F::m_MouseLook, &MouseLook::MaximumX);
    t.Field("m_MouseLook.smooth", &F::m_MouseLook, &MouseLook::smooth);
    t.Field("m_MouseLook.smoothTime", &F::m_MouseLook, &MouseLook::smoothTime);
    t.Field("m_MouseLook.lockCursor", &F::m_MouseLook, &MouseLook::lockCursor);
    t.Field("m_HeadBob.horizontalBobRange", &F::m_HeadBob, &CurveControlledBob::horizontalBobRange);
    t.Field("m_HeadBob.verticalBobRange", &F::m_HeadBob, &CurveControlledBob::verticalBobRange);
    t.Field("m_HeadBob.verticalToHorizontalRatio", &F::m_HeadBob, &CurveControlledBob::verticalToHorizontalRatio);
    t.Field("m_JumpBob.bobDuration", &F::m_JumpBob, &LerpControlledBob::bobDuration);
    t.Field("m_JumpBob.bobAmount", &F::m_JumpBob, &LerpControlledBob::bobAmount);
    t.Field("m_FovKick.fovIncrease", &F::m_FovKick, &FOVKick::fovIncrease);
    t.Field("m_FovKick.timeToIncrease", &F::m_FovKick, &FOVKick::timeToIncrease);
    t.Field("m_FovKick.timeToDecrease", &F::m_FovKick, &FOVKick::timeToDecrease);
    t.Field("m_IsWalking", &F::m_IsWalking);
    t.Field("m_WalkSpeed", &F::m_WalkSpeed);
    t.Field("m_RunSpeed", &F::m_RunSpeed);
    t.Field("m_RunstepLenghten", &F::m_RunstepLenghten);
    t.Field("m_StickToGroundForce", &F::m_StickToGroundForce);
    t.Field("m_GravityMultiplier", &F::m_GravityMultiplier);
    t.Field("m_UseFovKick", &F::m_UseFovKick);
    t.Field("m_UseHeadBob", &F::m_UseHeadBob);
    t.Field("m_StepInterval", &F::m_StepInterval);
    t.Field("m_FootstepSounds", &F::m_FootstepSounds);
    t.Field("m_FootstepSounds2", &F::m_FootstepSounds2);
    t.Field("playFootStep", &F::playFootStep);
    // Start overwrites playFootStep1, checkWater and enableCamera, so scene values for these three
    // do not outlast it.
    t.Field("playFootStep1", &F::playFootStep1);
    t.Field("playFootStep2", &F::playFootStep2);
    t.Field("checkWater", &F::checkWater);
    t.Field("enableCamera", &F::enableCamera);
    t.Field("movementEnabled", &F::movementEnabled);
    // The listed name is separate from the member pointer, so a method can be renamed in C++ while
    // its string stays the same.
    t.Op("EnableCamera", &F::EnableCamera);
    t.Op("DisableCamera", &F::DisableCamera);
    t.Op("EnableControls", &F::EnableControls);
    t.Op("DisableControls", &F::DisableControls);
    t.Op("EnableMovement", &F::EnableMovement);
    t.Op("DisableMovement", &F::DisableMovement);
    t.Op("SetCamPositionHeight", &F::SetCamPositionHeight);
    t.Op("SetSensitivity", &F::SetSensitivity);
    t.Op("SetSmooth", &F::SetSmooth);
    t.Op("PlayFootStepsArray1", &F::PlayFootStepsArray1);
    t.Op("PlayFootStepsArray2", &F::PlayFootStepsArray2);
    t.Op("PlayFootStepSound", &F::PlayFootStepSound);
    t.Op("ResetCamera", &F::ResetCamera);
    t.Op("OnPlaced", &F::OnPlaced);
    t.Op("SetCursorLock", &F::SetCursorLock);
}

}  // namespace Pomby

