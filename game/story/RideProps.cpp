/*
 * Drives the moving and glowing details of the ride, mostly in LateUpdate, from what the scene's
 * objects did that frame. The wheels and the engine's pitch follow from how far the car moved
 * between two frames, so no driving code has to report a speed. The lamp shade and the sky object
 * likewise read their light and camera directly, while the trigger runs its bound calls on entry.
 */
#include "game/story/RideProps.h"

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace Pomby {

namespace {
constexpr float kRadToDeg = 57.2957795f;
}

void CarWheels::Start() {
    // Without this, the first frame would measure a move from the origin.
    last_ = transform().position();
}

void CarWheels::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 now = transform().position();
    const engine::Vector3 moved = now - last_;
    // Updated before the early returns, so after a jump the next frame measures from the new
    // place.
    last_ = now;
    if (dt <= 0) return;
    // Speed, wheel angle and pitch keep their last values through a jump.
    if (moved.Magnitude() > jumpDistance) return;

    const float along = engine::Vector3::Dot(moved, transform().forward());
    // Smoothed so the engine note does not warble with uneven frames.
    const float blend = std::min(1.0f, dt * 4.0f);
    // At 0.02 s a frame the blend is 0.08, so going from rest to 10 gives 0.8 at first. The cap at
    // 1 prevents overshoot on frames longer than 0.25 s.
    speed_ += (along / dt - speed_) * blend;

    if (wheelRadius > 0) {
        // Distance over radius is the angle in radians: 0.33 units on a 0.33 wheel is 1 radian,
        // about 57.3 degrees.
        const float degrees = along / wheelRadius * kRadToDeg;
        // Wraps at a full turn and keeps its sign, so reversing can make it negative.
        angle_ = std::fmod(angle_ + degrees, 360.0f);
        for (const auto& ref : wheels)
            if (engine::GameObject* w = ref.get()) w->transform().Rotate({degrees, 0, 0});
    }
    if (engineSound) engineSound->pitch = idlePitch + pitchPerSpeed * std::fabs(speed_);
}

void CarWheels::Describe(engine::TypeBuilder<CarWheels>& t) {
    t.Field("wheels", &CarWheels::wheels);
    t.Field("wheelRadius", &CarWheels::wheelRadius);
    t.Field("engineSound", &CarWheels::engineSound);
    t.Field("idlePitch", &CarWheels::idlePitch);
    t.Field("pitchPerSpeed", &CarWheels::pitchPerSpeed);
    t.Field("jumpDistance", &CarWheels::jumpDistance);
}

void LampGlow::LateUpdate() {
    const int lit = light && light->isActiveAndEnabled() ? 1 : 0;
    // The material is touched only on a change; the starting -1 matches neither state, so the
    // first frame sets it.
    if (lit == shown_) return;
    shown_ = lit;
    auto* shade = GetComponent<engine::MeshRenderer>();
    const auto& material = lit ? litMaterial : darkMaterial;
    if (shade && material) shade->SetMaterial(material);
}

void LampGlow::Describe(engine::TypeBuilder<LampGlow>& t) {
    t.Field("light", &LampGlow::light);
    t.Field("litMaterial", &LampGlow::litMaterial);
    t.Field("darkMaterial", &LampGlow::darkMaterial);
}

// After the cameras have moved this frame.
void SkyAnchor::LateUpdate() {
    if (engine::Camera* camera = engine::Camera::Drawing(scene()))
        transform().SetPosition(camera->transform().position() + offset);
}

void SkyAnchor::Describe(engine::TypeBuilder<SkyAnchor>& t) {
    t.Field("offset", &SkyAnchor::offset);
}

void TriggerCall::OnTriggerEnter(engine::Collider& /*other*/) {
    // Done before the calls, so a bound call that enables this component again is not undone.
    enabled = false;
    for (const auto& binding : onEnter) engine::Invoke(binding);
}

void TriggerCall::Describe(engine::TypeBuilder<TriggerCall>& t) {
    t.Field("onEnter", &TriggerCall::onEnter);
}

}  // namespace Pomby
