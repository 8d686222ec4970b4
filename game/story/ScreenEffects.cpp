/*
 * Runs a lamp flicker timed by three clocks and a depth-of-field focus steered by a ray. For the
 * flicker, Start draws the first times; Update then alternates between waiting and a burst, and
 * draws all three times anew as each burst begins. Blink and BlinkIntro supply only the ranges.
 * For the focus, Start builds the layer mask and finds the effect, and Update casts the ray and
 * writes the result.
 */
#include "game/story/ScreenEffects.h"

#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/DepthOfField.h"
#include "engine/render/Light.h"

namespace Pomby {

namespace {

float DrawIn(LightFlicker::Range r) {
    return engine::Random::Range(r.min, r.max);
}

constexpr float kFocusRayLength = 30.0f;
constexpr float kNearFocusLimit = 2.0f;
// Past the limit the focus stays just inside it, so the near room never goes soft.
constexpr float kFarFocus = 1.8f;

}  // namespace

void LightFlicker::Draw(const Ranges& ranges) {
    blinkingTime = DrawIn(ranges.burst);
    checkBlinkingTime = DrawIn(ranges.wait);
    changeBlinkingTime = DrawIn(ranges.toggle);
}

void LightFlicker::Start() {
    light = gameObject().GetComponent<engine::Light>();
    Draw(startRanges);
    const float now = engine::Time::time();
    blinkingTimeInit = checkBlinkingTimeInit = changeBlinkingTimeInit = now;
    blinking = false;
}

void LightFlicker::Update() {
    const float now = engine::Time::time();
    // The wait is tested only between bursts but counts from the start of the last one: after a 2
    // s burst with a 25 s wait the lamp stays lit for about 23 s.
    if (!blinking && now - checkBlinkingTimeInit > checkBlinkingTime) {
        Draw(burstRanges);
        blinkingTimeInit = checkBlinkingTimeInit = now;
        // The toggle clock keeps its old start, so the first toggle falls on this very frame.
        blinking = true;
    }
    if (!blinking) return;
    if (now - blinkingTimeInit > blinkingTime) {
        // A burst always ends with the lamp lit.
        if (light) light->enabled = true;
        blinking = false;
    } else if (now - changeBlinkingTimeInit > changeBlinkingTime) {
        // At most one toggle happens per frame, so an interval of 0.001 s flips the light once a
        // frame at 60 frames per second.
        changeBlinkingTimeInit = now;
        if (light) light->enabled = !light->enabled;
    }
}

Blink::Blink()
    : LightFlicker(Ranges{{1.0f, 3.0f}, {10.0f, 60.0f}, {0.001f, 0.1f}},
                   Ranges{{1.0f, 3.0f}, {10.0f, 60.0f}, {0.001f, 0.1f}}) {}

// The wait is at most 0.1 s and a burst at least 1 s, so the wait has already run out when a burst
// ends and the next Update begins another.
BlinkIntro::BlinkIntro()
    : LightFlicker(Ranges{{1.0f, 3.0f}, {0.01f, 0.1f}, {0.01f, 0.1f}},
                   Ranges{{1.0f, 3.0f}, {0.01f, 0.1f}, {0.001f, 0.1f}}) {}

void DOFFocus::Start() {
    // Computed once, so a later change to layer1 or layer2 does not reach the ray.
    layerMask = engine::Layers::Mask(layer1) | engine::Layers::Mask(layer2);
    postProcessLayer = gameObject().GetComponent<engine::DepthOfField>();
}

void DOFFocus::Update() {
    const engine::Vector3 origin = transform().position();
    const engine::Vector3 forward = transform().forward();
    engine::RaycastHit hit;
    // Without a hit the effect keeps its last focus.
    if (!engine::Physics::Raycast(origin, forward, hit, kFocusRayLength, layerMask)) return;
    float distance = engine::Vector3::Dot(hit.point - origin, forward);
    // A hit at 1.5 keeps 1.5; one at 5 becomes 1.8.
    if (distance > kNearFocusLimit) distance = kFarFocus;
    // A switched-off effect is left as it is, like a disabled volume.
    if (!postProcessLayer || !postProcessLayer->enabled) return;
    postProcessLayer->focusDistance = distance;
    postProcessLayer->aperture = aperture;
    postProcessLayer->focalLength = static_cast<float>(focalLength);
}

void DOFFocus::Describe(engine::TypeBuilder<DOFFocus>& t) {
    t.Field("aperture", &DOFFocus::aperture);
    t.Field("focalLength", &DOFFocus::focalLength);
    t.Field("layer1", &DOFFocus::layer1);
    t.Field("layer2", &DOFFocus::layer2);
}

}  // namespace Pomby
