#pragma once
// Small pieces that make the ride look and sound alive: wheels that roll as the car drives and an
// engine that revs with its speed, lamp shades that glow only while their lamp is lit, a moon that
// stays on the sky, and a trigger volume that makes the calls bound to it in the scene (for shots the
// story does not fire itself).

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Value.h"

namespace engine {
class AudioSource;
class Light;
class Material;
}  // namespace engine

namespace Pomby {

// On the car: turns each wheel about its own x axis by the distance the car covered, and pitches the
// engine sound with the speed. A jump of the car (its route starting over) does not spin the wheels.
class CarWheels : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> wheels;
    float wheelRadius = 0.33f;
    engine::Ref<engine::AudioSource> engineSound;  // may be empty
    float idlePitch = 0.8f;
    float pitchPerSpeed = 0.03f;  // per unit per second
    float jumpDistance = 5.0f;    // a move longer than this in one frame is a jump, not driving

    // Units per second over the last frame (smoothed), signed along the car's heading.
    float Speed() const { return speed_; }
    // Degrees each wheel has turned since start.
    float WheelAngle() const { return angle_; }

    void Start() override;
    void LateUpdate() override;

    static void Describe(engine::TypeBuilder<CarWheels>& t);

private:
    engine::Vector3 last_{};
    float speed_ = 0;
    float angle_ = 0;
};

// On a lamp shade: shows the lit material while the light is on, the dark one once it is off.
class LampGlow : public engine::Component {
public:
    engine::Ref<engine::Light> light;
    std::shared_ptr<engine::Material> litMaterial;
    std::shared_ptr<engine::Material> darkMaterial;

    void LateUpdate() override;

    static void Describe(engine::TypeBuilder<LampGlow>& t);

private:
    int shown_ = -1;  // 1 lit, 0 dark, -1 not yet set
};

// Keeps its object at a fixed offset from the camera that draws the picture, so that it looks
// infinitely far away (the moon): it never comes nearer however far the camera travels.
class SkyAnchor : public engine::Component {
public:
    engine::Vector3 offset{0, 20, 40};

    void LateUpdate() override;

    static void Describe(engine::TypeBuilder<SkyAnchor>& t);
};

// A trigger volume that makes its bound calls when something first enters it, then switches off.
class TriggerCall : public engine::Component {
public:
    std::vector<engine::EventBinding> onEnter;

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder<TriggerCall>& t);
};

}  // namespace Pomby
