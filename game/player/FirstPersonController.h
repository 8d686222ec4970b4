#pragma once
// The player's movement and look: moves the character capsule from the movement pad (and, on the
// desktop, the bound keys), turns the view through MouseLook, plays the footsteps and bobs the camera.
// It sits on the player object next to PlayerManager and the capsule; the main camera is its child.

#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "game/player/HeadBob.h"
#include "game/player/MouseLook.h"

namespace Pomby {

class PlayerManager;

class Controls;

class FirstPersonController : public engine::Component {
public:
    // Scene values. Walking is the only gait: nothing in play turns m_IsWalking off.
    bool m_IsWalking = true;
    float m_WalkSpeed = 3.0f;
    float m_RunSpeed = 6.0f;
    float m_RunstepLenghten = 0.7f;
    float m_StickToGroundForce = 10.0f;
    float m_GravityMultiplier = 2.0f;
    MouseLook m_MouseLook;
    bool m_UseFovKick = false;
    FOVKick m_FovKick;
    bool m_UseHeadBob = false;
    CurveControlledBob m_HeadBob;
    LerpControlledBob m_JumpBob;
    float m_StepInterval = 4.0f;
    std::vector<std::shared_ptr<engine::AudioClip>> m_FootstepSounds;   // ordinary floors
    std::vector<std::shared_ptr<engine::AudioClip>> m_FootstepSounds2;  // wading in water

    // Found at start or kept between steps.
    engine::Ref<engine::Camera> m_Camera;
    engine::Ref<engine::CharacterController> m_CharacterController;
    engine::Ref<engine::AudioSource> m_AudioSource;
    engine::Vector2 m_Input{};
    engine::Vector3 m_MoveDir{};
    engine::CollisionFlags m_CollisionFlags = engine::CollisionFlags::None;
    bool m_PreviouslyGrounded = false;
    bool m_Jumping = false;
    bool m_WasWalking = true;
    engine::Vector3 m_OriginalCameraPosition{};
    float m_StepCycle = 0;
    float m_NextStep = 0;
    engine::Ref<Controls> control;
    engine::Ref<PlayerManager> pManager;  // on this object
    bool playFootStep = true;
    bool playFootStep1 = true;
    bool playFootStep2 = false;
    bool checkWater = false;
    bool enableCamera = true;
    bool movementEnabled = true;
    engine::Quaternion camTransformInit{};

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

    void EnableCamera();
    void DisableCamera();
    void EnableControls() { enableCamera = true; }
    void DisableControls() { enableCamera = false; }
    void EnableMovement() { movementEnabled = true; }
    void DisableMovement() { movementEnabled = false; }
    void SetCamPositionHeight(float camHeight);
    void SetSensitivity(float sens) { m_MouseLook.SetSensitivity(sens); }
    void SetSmooth(bool smoothMouse);
    float GetSensitivity() const { return m_MouseLook.XSensitivity; }
    void PlayFootStepsArray1();
    void PlayFootStepsArray2();
    void PlayFootStepSound(bool playState) { playFootStep = playState; }
    void ResetCamera();
    // Something outside the look (an automation script, a teleport) set the body's and the camera's
    // rotations: the look takes them as its targets instead of turning back.
    void OnPlaced();
    void SetCursorLock(bool value) { m_MouseLook.SetCursorLock(value); }

    // One footstep from the chosen array, only on the ground.
    void PlayFootStepAudio();
    // The bound movement keys as a pad-like input (x sideways, y forward), each axis -1, 0 or 1.
    static engine::Vector2 KeyboardInput();

    static void Describe(engine::TypeBuilder<FirstPersonController>& t);

private:
    void ProgressStepCycle(float speed);
    void UpdateCameraPosition(float speed);
    // The desktop's action keys and pointer lock; runs every frame.
    void DesktopControls();
    bool PlayRunning() const;
};

}  // namespace Pomby

