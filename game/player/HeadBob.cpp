/*
 * Advances three camera effects by the caller's time step. The walking bob returns a finished
 * position, the dip leaves its value for Offset() to read, and the kick writes straight into the
 * camera it was given. Setup has to come before the bob or the kick, because both work from the
 * values captured there.
 */
#include "game/player/HeadBob.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"

namespace Pomby {

using engine::Vector3;

float CurveControlledBob::Curve(float t) {
    // -cos gives a wave that starts and ends at the low point, so a bob begins from rest.
    constexpr float kTwoPi = 6.28318530718f;
    return -std::cos(t * kTwoPi);
}

void CurveControlledBob::Setup(Vector3 cameraLocalPosition, float bobBaseInterval) {
    originalPosition_ = cameraLocalPosition;
    // DoHeadBob divides by the interval, so zero or a negative value becomes 1.
    bobBaseInterval_ = bobBaseInterval > 0 ? bobBaseInterval : 1.0f;
    cyclePositionX_ = cyclePositionY_ = 0;
}

Vector3 CurveControlledBob::DoHeadBob(float speed, float dt) {
    // The position is taken before the cycle advances: the first call after Setup is at phase 0,
    // where Curve gives -1 and x and y lie one full range below the rest position.
    float x = originalPosition_.x + Curve(cyclePositionX_) * horizontalBobRange;
    float y = originalPosition_.y + Curve(cyclePositionY_) * verticalBobRange;
    cyclePositionX_ += speed * dt / bobBaseInterval_;
    cyclePositionY_ += speed * dt / bobBaseInterval_ * verticalToHorizontalRatio;
    // Keeps only the fraction, so 1.25 cycles become 0.25 and the phase stays within one cycle.
    cyclePositionX_ -= std::floor(cyclePositionX_);
    cyclePositionY_ -= std::floor(cyclePositionY_);
    return {x, y, originalPosition_.z};
}

void LerpControlledBob::DoBobCycle() {
    running_ = true;
    time_ = 0;
}

void LerpControlledBob::Step(float dt) {
    if (!running_) return;
    time_ += dt;
    float d = std::max(bobDuration, 1e-4f);
    if (time_ < d)
        offset_ = engine::Mathf::Lerp(0, bobAmount, time_ / d);
    else if (time_ < 2 * d)
        offset_ = engine::Mathf::Lerp(bobAmount, 0, (time_ - d) / d);
    else {
        offset_ = 0;
        running_ = false;
    }
}

void FOVKick::Setup(engine::Camera* camera) {
    camera_ = camera;
    // The current field of view becomes the base of later kicks, so call this while no kick is
    // showing.
    if (camera_) originalFov_ = camera_->fieldOfView;
    t_ = 0;
    direction_ = 0;
}

void FOVKick::KickUp() { direction_ = 1; }
void FOVKick::KickDown() { direction_ = -1; }

void FOVKick::Step(float dt) {
    if (direction_ == 0 || !camera_) return;
    float span = direction_ > 0 ? timeToIncrease : timeToDecrease;
    t_ += static_cast<float>(direction_) * dt / std::max(span, 1e-4f);
    if (t_ >= 1 || t_ <= 0) {
        t_ = engine::Mathf::Clamp01(t_);
        direction_ = 0;
    }
    camera_->fieldOfView = originalFov_ + fovIncrease * engine::Mathf::SmoothStep(0, 1, t_);
}

}  // namespace Pomby
