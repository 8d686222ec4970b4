/*
 * Sways an object about the pose it had at Start: each Update adds up frame time, turns it into a
 * phase and sets position and yaw from sines of that phase.
 */
#include "game/ui/MenuCameraDrift.h"

#include <cmath>

#include "engine/core/Time.h"

namespace Pomby {

void MenuCameraDrift::Start() {
    origin_ = transform().localPosition();
    rotation_ = transform().localRotation();
    time_ = 0;
}

void MenuCameraDrift::Update() {
    // Zero would divide by zero below, so a period of zero or less means no movement.
    if (period <= 0) return;
    time_ += engine::Time::deltaTime();
    // With the default period of 40, ten seconds give a phase of pi/2: x is at its full 1.5 and
    // the yaw at -3 degrees.
    const float phase = time_ / period * 2.0f * engine::kPi;
    // Unequal rates on the axes, so the path does not repeat as a plain back and forth.
    const engine::Vector3 offset{amplitude.x * std::sin(phase), amplitude.y * std::sin(phase * 1.7f),
                                 amplitude.z * std::sin(phase * 0.6f)};
    transform().SetLocalPosition(origin_ + offset);
    transform().SetLocalRotation(engine::Quaternion::Euler(0, -yawAmplitude * std::sin(phase), 0) * rotation_);
}

void MenuCameraDrift::Describe(engine::TypeBuilder<MenuCameraDrift>& t) {
    t.Field("amplitude", &MenuCameraDrift::amplitude);
    t.Field("period", &MenuCameraDrift::period);
    t.Field("yawAmplitude", &MenuCameraDrift::yawAmplitude);
}

}  // namespace Pomby
