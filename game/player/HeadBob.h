#pragma once
// Small camera helpers of the first-person controller: the walking head bob, the landing dip and the
// field-of-view kick. They hold numbers only and are driven by the controller, so they work on any
// camera transform and are easy to check on their own.

#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace Pomby {

// Moves the camera along a figure-eight as the step cycle advances: the sideways swing follows one
// pass of the curve, the up and down bob runs `verticalToHorizontalRatio` times as fast.
class CurveControlledBob {
public:
    float horizontalBobRange = 0.05f;
    float verticalBobRange = 0.05f;
    float verticalToHorizontalRatio = 2.0f;

    // Remembers the camera's rest position and the step-cycle distance of one bob.
    void Setup(engine::Vector3 cameraLocalPosition, float bobBaseInterval);
    // Camera local position for this step at the given speed; advances the cycle by speed x dt.
    engine::Vector3 DoHeadBob(float speed, float dt);
    // The bob curve over one cycle (0..1 gives -1..1..-1, a smooth wave).
    static float Curve(float t);

private:
    engine::Vector3 originalPosition_{};
    float bobBaseInterval_ = 1.0f;
    float cyclePositionX_ = 0;
    float cyclePositionY_ = 0;
};

// A dip of the camera and back, as after landing from a fall: down over bobDuration, up over the same.
class LerpControlledBob {
public:
    float bobDuration = 0.15f;
    float bobAmount = 0.1f;

    float Offset() const { return offset_; }
    // Starts a dip; a dip already running starts over.
    void DoBobCycle();
    void Step(float dt);
    bool running() const { return running_; }

private:
    float offset_ = 0;
    float time_ = 0;
    bool running_ = false;
};

// Widens the field of view while the player starts running and narrows it back after.
class FOVKick {
public:
    float fovIncrease = 3.0f;    // degrees at full kick
    float timeToIncrease = 1.0f;  // seconds
    float timeToDecrease = 1.0f;

    void Setup(engine::Camera* camera);
    void KickUp();
    void KickDown();
    // Moves the camera's field of view towards the kick's current target.
    void Step(float dt);
    float originalFov() const { return originalFov_; }

private:
    engine::Camera* camera_ = nullptr;
    float originalFov_ = 60.0f;
    float t_ = 0;  // 0 rest, 1 full kick
    int direction_ = 0;
};

}  // namespace Pomby
