/*
 * Runs the small props as independent components, most of them built as little state machines. A
 * call such as MoveBook, Activate or ExplodeCar sets a flag and perhaps a start time, and Update
 * then carries the motion on frame by frame until a position, a time or a brightness is reached
 * and clears the flag. Speeds are multiplied by the frame time, so the motion does not depend on
 * the frame rate. The tin can is driven by animation events instead, and the boundary components
 * work from their start and from trigger contacts. Scene references are tested before use, so a
 * prop with an empty one skips that part.
 */
#include "game/house/Props.h"

#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/Keys.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"

namespace Pomby {

namespace {

// Strictly greater: at exactly the duration the time is not yet up. Both values are in seconds on
// the engine's clock.
bool Elapsed(float since, float duration) {
    return engine::Time::time() - since > duration;
}

}  // namespace

// ---- BookOpener ----

void BookOpener::MoveBook() {
    bookMove = true;
}

void BookOpener::Update() {
    const float dt = engine::Time::deltaTime();
    engine::Transform& book = transform();
    if (bookMove) {
        // The test is on world x while the move is along the book's own y, so the book must be
        // turned in the scene so that this move lowers its world x. At 0.2 units a second, a book
        // 0.1 units short of the mark needs about half a second.
        if (book.position().x >= kBookOutX)
            book.Translate({0, -kBookSpeed * dt, 0});
        else {
            // The hand-over takes one frame: the bookcase starts to slide on the next Update, and
            // the two moves never run together.
            bookMove = false;
            spintaMove = true;
        }
    } else if (spintaMove) {
        // The book rides on the bookcase, so its own position says when the slide is done.
        if (book.position().z > kSpintaStopZ) {
            // Only the bookcase is moved, yet the test above reads the book. The slide ends
            // because the book is carried along as its child.
            if (spintaTransform) spintaTransform->transform().Translate({0, -kSpintaSpeed * dt, 0});
        } else {
            spintaMove = false;
        }
    }
}

void BookOpener::Describe(engine::TypeBuilder<BookOpener>& t) {
    t.Field("bookMove", &BookOpener::bookMove);
    t.Field("spintaMove", &BookOpener::spintaMove);
    t.Field("spintaTransform", &BookOpener::spintaTransform);
    t.Op("MoveBook", &BookOpener::MoveBook);
}

// ---- SkardineAnimation ----

void SkardineAnimation::StartAnimation() {
    if (auto* anim = GetComponent<engine::Animator>()) {
        // TriggerPauseAnimation leaves the animator disabled after a fall, so it has to be enabled
        // again before the trigger can play another one.
        anim->enabled = true;
        anim->SetTrigger(kShowAnim);
    }
    // The key hides again under the falling can, even if it was taken before.
    if (bronzeKey) {
        // Only the renderer and the layer change; the key object itself stays active.
        // TriggerNukrito reverses both once the can is down.
        if (auto* r = bronzeKey->GetComponent<engine::MeshRenderer>()) r->enabled = false;
        bronzeKey->layer = engine::Layers::Default;
    }
}

void SkardineAnimation::TriggerNukrito() {
    if (auto* clatter = GetComponent<engine::AudioSource>()) clatter->Play();
    if (bronzeKey) {
        if (auto* r = bronzeKey->GetComponent<engine::MeshRenderer>()) r->enabled = true;
        // Back on the layer that lets the key be picked out. Until this event it sits on Default,
        // so it cannot be taken through the can.
        bronzeKey->layer = engine::Layers::FromName("CamRayCast");
    }
}

void SkardineAnimation::TriggerPauseAnimation() {
    if (auto* anim = GetComponent<engine::Animator>()) anim->enabled = false;
}

void SkardineAnimation::Describe(engine::TypeBuilder<SkardineAnimation>& t) {
    t.Field("bronzeKey", &SkardineAnimation::bronzeKey);
    t.Op("StartAnimation", &SkardineAnimation::StartAnimation);
    t.Op("TriggerNukrito", &SkardineAnimation::TriggerNukrito);
    t.Op("TriggerPauseAnimation", &SkardineAnimation::TriggerPauseAnimation);
}

// ---- SupasiKede ----

engine::Rigidbody* SupasiKede::Body() {
    return GetComponent<engine::Rigidbody>();
}

void SupasiKede::Start() {
    // A kinematic body ignores forces, which keeps the chair still until Activate releases it.
    if (auto* body = Body()) body->isKinematic = true;
}

void SupasiKede::Activate() {
    active = true;
    // Both clocks start together: one times the gap between pushes, the other the whole run of
    // pushing.
    initTimeToCheck = engine::Time::time();
    initTimeActive = engine::Time::time();
    forceActual = forceInit;
    // Must be cleared before the first push, or the impulse would have no effect.
    if (auto* body = Body()) body->isKinematic = false;
}

void SupasiKede::Update() {
    if (!active) return;
    if (Elapsed(initTimeToCheck, timeToCheck)) {
        timeToCheck -= 0.01f;
        // The step is taken before the push, so with the default values the first push after
        // Activate has a force of 1.48 and the next 1.46, not 1.5 and 1.48.
        forceActual -= forceDecreaseStep;
        initTimeToCheck = engine::Time::time();
        if (auto* body = Body()) body->AddForce({forceActual, 0, 0}, engine::ForceMode::Impulse);
    }
    // Tested after the push, so a push that falls due in the last frame still goes out. Afterwards
    // the body is left to the physics.
    if (Elapsed(initTimeActive, timeActive)) active = false;
}

void SupasiKede::Describe(engine::TypeBuilder<SupasiKede>& t) {
    using S = SupasiKede;
    t.Field("timeToCheck", &S::timeToCheck);
    t.Field("initTimeToCheck", &S::initTimeToCheck);
    t.Field("forceInit", &S::forceInit);
    t.Field("forceActual", &S::forceActual);
    t.Field("forceDecreaseStep", &S::forceDecreaseStep);
    t.Field("active", &S::active);
    t.Field("timeActive", &S::timeActive);
    t.Field("initTimeActive", &S::initTimeActive);
    t.Op("Activate", &S::Activate);
}

// ---- SukasiRodykle ----

void SukasiRodykle::Update() {
    if (!sukasiRodykle) return;
    // With the default 10 seconds at 200 degrees a second the hand turns 2000 degrees, a little
    // over five and a half turns.
    if (Elapsed(timeInit, time))
        sukasiRodykle = false;
    else
        transform().Rotate({kDegreesPerSecond * engine::Time::deltaTime(), 0, 0});
}

void SukasiRodykle::ActivateRodykle() {
    // Calling this while the hand still turns restarts the full time rather than adding to it.
    timeInit = engine::Time::time();
    sukasiRodykle = true;
}

void SukasiRodykle::Describe(engine::TypeBuilder<SukasiRodykle>& t) {
    t.Field("sukasiRodykle", &SukasiRodykle::sukasiRodykle);
    t.Field("timeInit", &SukasiRodykle::timeInit);
    t.Field("time", &SukasiRodykle::time);
    t.Op("ActivateRodykle", &SukasiRodykle::ActivateRodykle);
}

// ---- Explode ----

void Explode::Start() {
    if (!explodeLight) return;
    // The resting values are read once, before any explosion, because Update later uses them both
    // as the floor of the fall and as the values to restore.
    lightIntensityInit = explodeLight->intensity;
    lightDistanceInit = explodeLight->range;
}

void Explode::ExplodeCar() {
    isExploding = true;
    if (explosion_PS) explosion_PS->Play();
    if (auto* bang = GetComponent<engine::AudioSource>()) bang->Play();
}

void Explode::Update() {
    if (!explodeLight) return;
    engine::Light& light = *explodeLight;
    const float dt = engine::Time::deltaTime();
    if (isExploding) {
        // Intensity alone decides when the swell ends; the range just follows. From a resting
        // intensity of 1, the default step of 10 a second takes about 1.9 seconds to reach 20, and
        // the fall at 100 a second takes about 0.19.
        if (light.intensity < lightIntensity) {
            light.intensity += lightIntensityStep * dt;
            light.range += lightDistanceStep * dt;
        } else {
            isExploding = false;
            decreasing = true;
        }
    } else if (decreasing) {
        if (light.intensity >= lightIntensityInit) {
            light.intensity -= lightIntensityStepDecreasing * dt;
            light.range -= lightDistanceStepDecreasing * dt;
        } else {
            // The last step down lands below the resting intensity, by an amount that depends on
            // the frame time. Setting both values exactly stops that error from adding up over
            // repeated explosions.
            light.intensity = lightIntensityInit;
            light.range = lightDistanceInit;
            decreasing = false;
        }
    }
}

void Explode::Describe(engine::TypeBuilder<Explode>& t) {
    using E = Explode;
    t.Field("explodeLight", &E::explodeLight);
    t.Field("explosion_PS", &E::explosion_PS);
    t.Field("lightIntensityInit", &E::lightIntensityInit);
    t.Field("lightDistanceInit", &E::lightDistanceInit);
    t.Field("lightIntensity", &E::lightIntensity);
    t.Field("lightIntensityStep", &E::lightIntensityStep);
    t.Field("lightDistanceStep", &E::lightDistanceStep);
    t.Field("lightIntensityStepDecreasing", &E::lightIntensityStepDecreasing);
    t.Field("lightDistanceStepDecreasing", &E::lightDistanceStepDecreasing);
    t.Field("isExploding", &E::isExploding);
    t.Field("decreasing", &E::decreasing);
    t.Op("ExplodeCar", &E::ExplodeCar);
}

// ---- KrintantisDaiktas, Rotate ----

void KrintantisDaiktas::OnTriggerEnter(engine::Collider&) {
    if (auto* clatter = GetComponent<engine::AudioSource>()) clatter->Play();
}

void Rotate::Update() {
    // At 3000 degrees a second this is over eight turns a second; a frame of 0.02 seconds turns it
    // by 60 degrees.
    transform().Rotate({0, 0, kDegreesPerSecond * engine::Time::deltaTime()});
}

// ---- CollidersOutSideBoundaries ----

void CollidersOutSideBoundaries::Start() {
    // The marks are read once, before the colliders are sorted. An empty mark leaves its limit at
    // the value the field already holds.
    if (boundaryXMinTr) minX = boundaryXMinTr->transform().position().x;
    if (boundaryXMaxTr) maxX = boundaryXMaxTr->transform().position().x;
    if (boundaryZMinTr) minZ = boundaryZMinTr->transform().position().z;
    if (boundaryZMaxTr) maxZ = boundaryZMaxTr->transform().position().z;
    DisableCollidersOutsideBoundaries();
}

void CollidersOutSideBoundaries::DisableCollidersOutsideBoundaries() {
    engine::GameObject* surroundings = scene().Find(kSurroundings);
    if (!surroundings) return;
    for (engine::Transform* child : surroundings->transform().children()) {
        const engine::Vector3 p = child->position();
        // A child exactly on a limit counts as inside. Only its position is compared, not its
        // size, so a large object whose origin lies outside loses its collider even if part of it
        // reaches in.
        const bool outside = p.x < minX || p.x > maxX || p.z < minZ || p.z > maxZ;
        if (!outside) continue;
        // Other kinds of collider stay on, as do those of deeper descendants. Nothing here turns a
        // box on again if the limits change later.
        if (auto* box = child->gameObject().GetComponent<engine::BoxCollider>()) box->enabled = false;
    }
}

void CollidersOutSideBoundaries::Describe(engine::TypeBuilder<CollidersOutSideBoundaries>& t) {
    using C = CollidersOutSideBoundaries;
    t.Field("boundaryXMinTr", &C::boundaryXMinTr);
    t.Field("boundaryXMaxTr", &C::boundaryXMaxTr);
    t.Field("boundaryZMinTr", &C::boundaryZMinTr);
    t.Field("boundaryZMaxTr", &C::boundaryZMaxTr);
    t.Field("minX", &C::minX);
    t.Field("maxX", &C::maxX);
    t.Field("minZ", &C::minZ);
    t.Field("maxZ", &C::maxZ);
    t.Op("DisableCollidersOutsideBoundaries", &C::DisableCollidersOutsideBoundaries);
}

// ---- BoundariesTrigger ----

void BoundariesTrigger::Start() {
    if (engine::GameObject* hub = scene().FindWithTag(kInternal)) {
        // Both components come from the same hub object. Without the hub they stay empty and the
        // volume can only play its sound.
        iTextManager = hub->GetComponent<InfoTextManager>();
        gTranslate = hub->GetComponent<GameplayTranslate>();
    }
}

void BoundariesTrigger::OnTriggerEnter(engine::Collider&) {
    // The check keeps a repeated entry from restarting a line that is still being spoken. The text
    // below has no such check and is shown at each entry.
    if (cannotGoThatWay && !cannotGoThatWay->isPlaying()) cannotGoThatWay->Play();
    if (iTextManager && gTranslate) iTextManager->ShowText(gTranslate->cannotGoThatWayText);
}

void BoundariesTrigger::Describe(engine::TypeBuilder<BoundariesTrigger>& t) {
    // The two hub components are not listed as fields because Start looks them up.
    t.Field("cannotGoThatWay", &BoundariesTrigger::cannotGoThatWay);
}

}  // namespace Pomby
