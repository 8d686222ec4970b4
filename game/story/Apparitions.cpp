/*
 * Runs the timed scares of a scene, from the trigger volumes that start them to the moment their
 * figures are back at rest. Each scare's Start records where its figure stands, so the figure must
 * still be at rest by then. Trigger callbacks call a scare's step methods, which set flags and
 * time stamps; Update acts on those frame by frame and writes the recorded position back at the
 * end. Triggers read the same flags to keep the steps in order, and some wait for another scare's
 * completion.
 */
#include "game/story/Apparitions.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Keys.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"

namespace {

constexpr float kGlideArrival = 0.1f;

// With the figure or the mark missing nothing moves, yet the callers still record their step, so
// the scare runs its course with the figure where it stands.
void PlaceAt(engine::GameObject* figure, engine::GameObject* mark) {
    if (!figure || !mark) return;
    figure->transform().SetPosition(mark->transform().position());
    figure->transform().SetRotation(mark->transform().rotation());
}

// Moves a figure that walks on the navigation mesh: its agent is off while the figure jumps, so
// that it carries on from the new place instead of pulling the figure back.
void PlaceWithAgent(engine::NavMeshAgent* agent, engine::GameObject* figure, engine::GameObject* mark) {
    if (agent) agent->enabled = false;
    PlaceAt(figure, mark);
    if (agent) agent->enabled = true;
}

void SetLight(engine::Light* light, bool on) {
    if (light) light->enabled = on;
}

void DisableBox(engine::BoxCollider* box) {
    if (box) box->enabled = false;
}

// Yields null when the object has no parent or the parent has no S. The triggers test the result
// before acting, so one without such a parent does nothing.
template <class S>
S* FindOnParent(const engine::Component& c) {
    engine::Transform* parent = c.transform().parent();
    return parent ? parent->gameObject().GetComponent<S>() : nullptr;
}

// The name is that of a scene object and need not match the class sought: Scarejump23 looks for a
// Scarejump4 on "Scarejump10". A missing object or component gives null, which the users test.
template <class S>
S* FindOnNamed(engine::Scene& scene, const char* name) {
    engine::GameObject* holder = scene.Find(name);
    return holder ? holder->GetComponent<S>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- what the figures share

void FigureScare::SwitchEnemyLight(bool on) {
    SetLight(enemyLight.get(), on);
}

// The virtual PlaceAtStart does the moving, so each kind can handle its figure its own way.
// step1Activated then lets the second trigger through and stops the first from placing the figure
// again.
void FigureScare::SetInitPosition() {
    PlaceAtStart();
    step1Activated = true;
    SwitchEnemyLight(enemyLightEnabled);
}

void FigureScare::ActivateScareJump1() {
    // Set before anything else, so that another entry into the second volume cannot restart the
    // wait: the triggers test this flag before calling.
    step2Activated = true;
    if (completed) return;
    scareJump1Active = true;
    scareJump1WaitOnStartTimeInit = engine::Time::time();
    if (scareJump1WaitOnStart)
        scareJump1WaitOnStartActual = true;
    else
        ActivateScareJump1ToTarget();
}

void FigureScare::DisableAllColliders() {
    for (auto* box : {bTrigger1.get(), bTrigger2.get(), bTrigger3.get(), bTrigger4.get()}) DisableBox(box);
}

// True once per wait: the flag is cleared on success, so the movement starts a single time. Set
// off at 10 s with a wait of 2 s, it answers false at 12 s, since the difference must exceed the
// wait, and true on the first frame after that.
bool FigureScare::WaitIsOver() {
    if (!scareJump1WaitOnStartActual ||
        engine::Time::time() - scareJump1WaitOnStartTimeInit <= scareJump1WaitOnStartTime)
        return false;
    scareJump1WaitOnStartActual = false;
    return true;
}

// T is the concrete scare being described, so a subclass can pass its own builder for these
// inherited members. The body is in this source file, so the Describe methods that use it belong
// here too.
template <class T>
void FigureScare::DescribeFigure(engine::TypeBuilder<T>& t) {
    t.Field("enemy", &FigureScare::enemy);
    t.Field("scareJumpPositionStart1", &FigureScare::scareJumpPositionStart1);
    t.Field("scareJumpPositionEnd1", &FigureScare::scareJumpPositionEnd1);
    t.Field("enemyLight", &FigureScare::enemyLight);
    t.Field("enemyLightEnabled", &FigureScare::enemyLightEnabled);
    t.Field("audioTrack", &FigureScare::audioTrack);
    t.Field("scareJump1WaitOnStart", &FigureScare::scareJump1WaitOnStart);
    t.Field("scareJump1WaitOnStartTime", &FigureScare::scareJump1WaitOnStartTime);
    t.Field("enemySpeed", &FigureScare::enemySpeed);
    t.Field("bTrigger1", &FigureScare::bTrigger1);
    t.Field("bTrigger2", &FigureScare::bTrigger2);
    t.Field("bTrigger3", &FigureScare::bTrigger3);
    t.Field("bTrigger4", &FigureScare::bTrigger4);
    t.Field("scareJump1Active", &FigureScare::scareJump1Active);
    t.Field("scareJump1WaitOnStartActual", &FigureScare::scareJump1WaitOnStartActual);
    t.Field("scareJump1WaitOnStartTimeInit", &FigureScare::scareJump1WaitOnStartTimeInit);
    t.Field("scareJump1Completed", &FigureScare::scareJump1Completed);
    t.Field("completed", &FigureScare::completed);
    t.Field("step1Activated", &FigureScare::step1Activated);
    t.Field("step2Activated", &FigureScare::step2Activated);
    t.Op("SetInitPosition", &FigureScare::SetInitPosition);
    t.Op("ActivateScareJump1", &FigureScare::ActivateScareJump1);
    t.Op("ActivateScareJump1ToTarget", &FigureScare::ActivateScareJump1ToTarget);
    t.Op("DisableAllColliders", &FigureScare::DisableAllColliders);
}

// ---------------------------------------------------------------- walk-by

void Scarejump1::Start() {
    if (enemy) {
        defaultPosition = enemy->transform().position();
        agent = enemy->GetComponent<engine::NavMeshAgent>();
    }
    if (agent) {
        agentDefaultSpeed = agent->speed;
        agent->speed = enemySpeed;
    }
    SwitchEnemyLight(enemyLightEnabled);
}

// The figure walks on the navigation mesh: it is warped there, so that its agent carries on from the
// mark instead of pulling it back.
void Scarejump1::PlaceAtStart() {
    if (agent) {
        agent->enabled = false;
        agent->updatePosition = false;
        if (scareJumpPositionStart1) agent->Warp(scareJumpPositionStart1->transform().position());
    } else if (enemy && scareJumpPositionStart1) {
        enemy->transform().SetPosition(scareJumpPositionStart1->transform().position());
    }
    if (enemy && scareJumpPositionStart1) enemy->transform().SetRotation(scareJumpPositionStart1->transform().rotation());
    if (agent) {
        agent->enabled = true;
        agent->updatePosition = true;
    }
}

// Called by ActivateScareJump1 when there is no wait, otherwise by Update. The destination is set
// only now, so the figure stands at its start mark until then.
void Scarejump1::ActivateScareJump1ToTarget() {
    if (audioTrack) audioTrack->Play();
    if (agent && scareJumpPositionEnd1) agent->SetDestination(scareJumpPositionEnd1->transform().position());
    DisableAllColliders();
}

void Scarejump1::Update() {
    if (!scareJump1Active) return;
    // The arrival test below must not run during the wait: the placed agent has no destination yet
    // and could count as arrived. Even on the frame the walk starts, the test is left for the next
    // one.
    if (scareJump1WaitOnStartActual) {
        if (WaitIsOver()) ActivateScareJump1ToTarget();
        return;
    }
    // Without an agent there is nothing to walk: the walk ends at once.
    if (!agent) {
        EndWalk();
        return;
    }
    if (agent->pathPending()) return;
    // Being within the stopping distance is not enough: the agent must also have no path left or
    // stand still, so a figure still moving up to its mark is not taken away early.
    if (agent->remainingDistance() <= agent->stoppingDistance &&
        (!agent->hasPath() || agent->velocity().SqrMagnitude() == 0.0f))
        EndWalk();
}

// The agent is off while the position is written, so that it does not pull the figure back to the
// end mark. The light goes on whatever enemyLightEnabled says. The doorway apparition's triggers
// wait for completed.
void Scarejump1::EndWalk() {
    scareJump1Active = false;
    scareJump1Completed = true;
    if (agent) agent->enabled = false;
    if (enemy) enemy->transform().SetPosition(defaultPosition);
    if (agent) {
        agent->ResetPath();
        agent->speed = agentDefaultSpeed;
    }
    SwitchEnemyLight(true);
    if (agent) agent->enabled = true;
    completed = true;
}

void Scarejump1::Describe(engine::TypeBuilder<Scarejump1>& t) {
    DescribeFigure(t);
}

// ---------------------------------------------------------------- glide and rush

void GlidingScare::Start() {
    if (enemy) defaultPosition = enemy->transform().position();
    SwitchEnemyLight(enemyLightEnabled);
}

void GlidingScare::PlaceAtStart() {
    PlaceAt(enemy.get(), scareJumpPositionStart1.get());
}

void GlidingScare::ActivateScareJump1ToTarget() {
    if (audioTrack) audioTrack->Play();
    activatedMovement = true;
    DisableAllColliders();
}

engine::Vector3 GlidingScare::Goal() const {
    return scareJumpPositionEnd1 ? scareJumpPositionEnd1->transform().position() : defaultPosition;
}

// Works at any stage: the waiting flag is cleared along with the movement, so a scare stopped
// during its wait does not set off later. Update calls it on arrival, Scarejump24 from outside.
void GlidingScare::StopScarejump() {
    scareJump1Completed = true;
    activatedMovement = false;
    scareJump1Active = false;
    scareJump1WaitOnStartActual = false;
    if (enemy) enemy->transform().SetPosition(defaultPosition);
    SwitchEnemyLight(true);
    completed = true;
}

void GlidingScare::Update() {
    // When the wait ends, the code runs on and the first step is taken in the same frame. Without
    // a wait, WaitIsOver stays false and activatedMovement alone drives the figure.
    if (scareJump1Active && WaitIsOver()) ActivateScareJump1ToTarget();
    if (!activatedMovement) return;
    if (!enemy) {
        StopScarejump();
        return;
    }
    // A fraction of the remaining way each frame, never more than all of it, so the figure always
    // arrives: the distance shrinks geometrically.
    engine::Transform& figure = enemy->transform();
    const engine::Vector3 goal = Goal();
    // At a speed of 2.5 and a frame of 0.02 s the step is 0.05: a figure 10 units away covers 0.5,
    // then 0.475 of the 9.5 left. A frame of 0.5 s would give 1.25, which the clamp cuts to 1, so
    // a slow frame lands on the goal instead of beyond it.
    const float step = std::clamp(enemySpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    figure.SetPosition(figure.position() + (goal - figure.position()) * step);
    if (engine::Vector3::Distance(figure.position(), goal) < kGlideArrival) StopScarejump();
}

template <class T>
void GlidingScare::DescribeGlide(engine::TypeBuilder<T>& t) {
    DescribeFigure(t);
    t.Field("activatedMovement", &GlidingScare::activatedMovement);
}

void Scarejump13::Describe(engine::TypeBuilder<Scarejump13>& t) {
    DescribeGlide(t);
}

// Does not call the version it overrides, so it has to play the sound, set activatedMovement and
// switch the volumes off itself.
void Scarejump15::ActivateScareJump1ToTarget() {
    if (audioTrack) audioTrack->Play();
    activatedMovement = true;
    if (enemy) {
        engine::Transform& figure = enemy->transform();
        // Serves as the goal when no player is found: the distance is then zero, below
        // kGlideArrival, and Update ends the rush at its next step.
        target = figure.position();
        if (engine::GameObject* player = scene().FindWithTag("Player")) {
            const engine::Vector3 p = player->transform().position();
            const engine::Vector3 toPlayer = p - figure.position();
            // Only the heading turns; the figure keeps its own tilt.
            const engine::Vector3 euler = figure.eulerAngles();
            // With the player straight above or below there is no heading to take, and atan2(0, 0)
            // would turn the figure to 0 degrees. Otherwise 0 lies along z: an offset of x 3, z 3
            // gives 45 degrees, x 3, z 0 gives 90.
            if (toPlayer.x != 0.0f || toPlayer.z != 0.0f) {
                const float heading = std::atan2(toPlayer.x, toPlayer.z) * engine::kRad2Deg;
                figure.SetRotation(engine::Quaternion::Euler(euler.x, heading, euler.z));
            }
            // The figure's own height is kept, so the rush stays level when the player stands
            // higher or lower.
            target = engine::Vector3{p.x, figure.position().y, p.z};
        }
    }
    DisableAllColliders();
}

void Scarejump15::Describe(engine::TypeBuilder<Scarejump15>& t) {
    DescribeGlide(t);
    t.Field("target", &Scarejump15::target);
    t.Op("StopScarejump", &Scarejump15::StopScarejump);
}

// ---------------------------------------------------------------- doorway apparition

void Scarejump4::Start() {
    if (enemy) {
        defaultPosition = enemy->transform().position();
        agent = enemy->GetComponent<engine::NavMeshAgent>();
    }
}

void Scarejump4::ActivateScareJumpStep1() {
    PlaceWithAgent(agent.get(), enemy.get(), scareJumpPositionStart.get());
    step1Activated = true;
}

// Refused until the figure has been placed. The show time and the flicker both count from the one
// time stamp taken at the end.
void Scarejump4::ActivateScareJumpStep2() {
    if (!step1Activated) return;
    if (audioTrack) audioTrack->Play();
    SetLight(entranceLight.get(), true);
    if (enemyMesh) enemyMesh->enabled = true;
    step2Activated = true;
    flickerActive = true;
    flickerInterval = engine::Random::Range(0.04f, 0.1f);
    scareJumpStartTime = flickerStartTime = engine::Time::time();
}

void Scarejump4::Update() {
    if (!step2Activated || !flickerActive) return;
    const float now = engine::Time::time();
    if (now - scareJumpStartTime > kShowTime) {
        StopScarejump();
        return;
    }
    // The next change counts from this frame, not from when it was due. With an interval of 0.05 s
    // and frames of 0.02 s the light changes every third frame, after 0.06 s.
    if (now - flickerStartTime > flickerInterval) {
        if (entranceLight) entranceLight->enabled = !entranceLight->enabled;
        flickerStartTime = now;
    }
}

void Scarejump4::SetEnemyDefaultPosition() {
    if (agent) agent->enabled = false;
    if (enemy) enemy->transform().SetPosition(defaultPosition);
    if (agent) agent->enabled = true;
    if (enemyMesh) enemyMesh->enabled = true;
    SetLight(entranceLight.get(), false);
}

// Called by Update when the time is up and by Scarejump23 to cut the showing short, perhaps before
// it began. Clearing the two flags makes Update return at its first line.
void Scarejump4::StopScarejump() {
    scareJump4Completed = true;
    flickerActive = false;
    SetLight(entranceLight.get(), false);
    step2Activated = false;
    SetEnemyDefaultPosition();
}

void Scarejump4::Describe(engine::TypeBuilder<Scarejump4>& t) {
    t.Field("enemy", &Scarejump4::enemy);
    t.Field("enemyMesh", &Scarejump4::enemyMesh);
    t.Field("scareJumpPositionStart", &Scarejump4::scareJumpPositionStart);
    t.Field("entranceLight", &Scarejump4::entranceLight);
    t.Field("audioTrack", &Scarejump4::audioTrack);
    t.Field("step1Activated", &Scarejump4::step1Activated);
    t.Field("step2Activated", &Scarejump4::step2Activated);
    t.Field("scareJump4Completed", &Scarejump4::scareJump4Completed);
    t.Op("ActivateScareJumpStep1", &Scarejump4::ActivateScareJumpStep1);
    t.Op("ActivateScareJumpStep2", &Scarejump4::ActivateScareJumpStep2);
    t.Op("SetEnemyDefaultPosition", &Scarejump4::SetEnemyDefaultPosition);
    t.Op("StopScarejump", &Scarejump4::StopScarejump);
}

// ---------------------------------------------------------------- falling picture and flash

void Scarejump5::Start() {
    if (paveikslasKrintantis) paveikslasBody = paveikslasKrintantis->GetComponent<engine::Rigidbody>();
    if (enemy) defaultPosition = enemy->transform().position();
}

void Scarejump5::PaveikslasKrenta() {
    if (paveikslasBody) {
        // A kinematic body ignores forces, so it has to be freed before the push.
        paveikslasBody->isKinematic = false;
        paveikslasBody->AddForce(engine::Vector3{2, 0, 2}, engine::ForceMode::Force);
    }
    step1Activated = true;
}

void Scarejump5::PasirodoPabaisa() {
    if (audioTrack) audioTrack->Play();
    PlaceAt(enemy.get(), scareJumpPositionStart.get());
    step2Activated = true;
    flashStartTime = engine::Time::time();
}

void Scarejump5::SetEnemyDefaultPosition() {
    if (enemy) enemy->transform().SetPosition(defaultPosition);
}

void Scarejump5::Update() {
    if (scareJumpCompleted || !step2Activated) return;
    // Tested once per frame, so the flash lasts a little longer than kFlashTime: with frames of
    // 0.04 s it ends on the third, after 0.12 s.
    if (engine::Time::time() - flashStartTime > kFlashTime) {
        SetEnemyDefaultPosition();
        scareJumpCompleted = true;
    }
}

void Scarejump5::Describe(engine::TypeBuilder<Scarejump5>& t) {
    t.Field("paveikslasKrintantis", &Scarejump5::paveikslasKrintantis);
    t.Field("enemy", &Scarejump5::enemy);
    t.Field("scareJumpPositionStart", &Scarejump5::scareJumpPositionStart);
    t.Field("audioTrack", &Scarejump5::audioTrack);
    t.Field("step1Activated", &Scarejump5::step1Activated);
    t.Field("step2Activated", &Scarejump5::step2Activated);
    t.Field("scareJumpCompleted", &Scarejump5::scareJumpCompleted);
    t.Op("PaveikslasKrenta", &Scarejump5::PaveikslasKrenta);
    t.Op("PasirodoPabaisa", &Scarejump5::PasirodoPabaisa);
    t.Op("SetEnemyDefaultPosition", &Scarejump5::SetEnemyDefaultPosition);
}

// ---------------------------------------------------------------- flashes that end other scares

void EndingFlash::Start() {
    if (enemy) defaultPosition = enemy->transform().position();
}

void EndingFlash::PasirodoPabaisa() {
    // Comes first because stopping the other scare moves its figure to rest and sets its light; if
    // both scares use the same figure, stopping it later would undo this flash.
    StopOtherScare();
    if (audioTrack) audioTrack->Play();
    PlaceAt(enemy.get(), scareJumpPositionStart.get());
    step1Activated = true;
    flashStartTime = engine::Time::time();
    SetLight(enemyLight.get(), true);
}

void EndingFlash::SetEnemyDefaultPosition() {
    if (enemy) enemy->transform().SetPosition(defaultPosition);
}

void EndingFlash::Update() {
    if (scareJumpCompleted || !step1Activated) return;
    if (engine::Time::time() - flashStartTime > kFlashTime) {
        SetEnemyDefaultPosition();
        SetLight(enemyLight.get(), false);
        scareJumpCompleted = true;
    }
}

template <class T>
void EndingFlash::DescribeFlash(engine::TypeBuilder<T>& t) {
    t.Field("enemy", &EndingFlash::enemy);
    t.Field("scareJumpPositionStart", &EndingFlash::scareJumpPositionStart);
    t.Field("enemyLight", &EndingFlash::enemyLight);
    t.Field("audioTrack", &EndingFlash::audioTrack);
    t.Field("step1Activated", &EndingFlash::step1Activated);
    t.Field("scareJumpCompleted", &EndingFlash::scareJumpCompleted);
    t.Op("PasirodoPabaisa", &EndingFlash::PasirodoPabaisa);
    t.Op("SetEnemyDefaultPosition", &EndingFlash::SetEnemyDefaultPosition);
}

void Scarejump23::Start() {
    // This override replaces the base Start, so it has to be called here; without it the resting
    // place would not be recorded for the return after the flash.
    EndingFlash::Start();
    doorwayScare = FindOnNamed<Scarejump4>(scene(), "Scarejump10");
}

void Scarejump23::StopOtherScare() {
    if (doorwayScare) doorwayScare->StopScarejump();
}

void Scarejump23::Describe(engine::TypeBuilder<Scarejump23>& t) {
    DescribeFlash(t);
}

void Scarejump24::Start() {
    EndingFlash::Start();
    rushScare = FindOnNamed<Scarejump15>(scene(), "Scarejump15");
}

// By way of Scarejump24Trigger the rush is already completed, and this only repeats its return to
// rest. If the flash is called another way, it cuts a running rush short.
void Scarejump24::StopOtherScare() {
    if (rushScare) rushScare->StopScarejump();
}

void Scarejump24::Describe(engine::TypeBuilder<Scarejump24>& t) {
    DescribeFlash(t);
}

// ---------------------------------------------------------------- triggers

void Scarejump1Trigger::Start() {
    scare = FindOnParent<Scarejump1>(*this);
}

// The scare switches these volumes off itself once the figure walks.
void Scarejump1Trigger::OnTriggerEnter(engine::Collider& /*other*/) {
    if (scare && !scare->step1Activated) scare->SetInitPosition();
}

// Inherits Start, and with it the parent's scare. Entering this volume before the first one uses
// nothing up: it works on a later entry, once the figure is placed.
void Scarejump1Trigger2::OnTriggerEnter(engine::Collider& /*other*/) {
    if (scare && !scare->step2Activated && scare->step1Activated) scare->ActivateScareJump1();
}

void GlideTriggerBase::OnTriggerEnter(engine::Collider& /*other*/) {
    if (!scare) return;
    // An entry out of order returns before the box is switched off, so the volume stays armed and
    // can still do its step later.
    if (!setsOff) {
        if (scare->step1Activated) return;
        scare->SetInitPosition();
    } else {
        if (scare->step2Activated || !scare->step1Activated) return;
        scare->ActivateScareJump1();
    }
    DisableBox(GetComponent<engine::BoxCollider>());
}

void Scarejump13Trigger::Start() {
    scare = FindOnParent<Scarejump13>(*this);
}
void Scarejump13Trigger2::Start() {
    setsOff = true;
    scare = FindOnParent<Scarejump13>(*this);
}
void Scarejump15Trigger::Start() {
    scare = FindOnParent<Scarejump15>(*this);
}
void Scarejump15Trigger2::Start() {
    setsOff = true;
    scare = FindOnParent<Scarejump15>(*this);
}
void Scarejump4Trigger1::Start() {
    scare = FindOnParent<Scarejump4>(*this);
    walkBy = FindOnNamed<Scarejump1>(scene(), "Scarejump6");
}

void Scarejump4Trigger1::OnTriggerEnter(engine::Collider& /*other*/) {
    // A missing walkBy blocks this trigger just like one that has not completed. The linked boxes
    // are then left on, so a later entry gets another try.
    if (!scare || !walkBy || !walkBy->completed) return;
    scare->ActivateScareJumpStep1();
    DisableBox(bLeft.get());
    DisableBox(bRight.get());
}

void Scarejump4Trigger1::Describe(engine::TypeBuilder<Scarejump4Trigger1>& t) {
    t.Field("bLeft", &Scarejump4Trigger1::bLeft);
    t.Field("bRight", &Scarejump4Trigger1::bRight);
}

void Scarejump4Trigger2::Start() {
    scare = FindOnParent<Scarejump4>(*this);
    walkBy = FindOnNamed<Scarejump1>(scene(), "Scarejump6");
}

void Scarejump4Trigger2::OnTriggerEnter(engine::Collider& /*other*/) {
    if (!scare || !scare->step1Activated || !walkBy || !walkBy->completed) return;
    scare->ActivateScareJumpStep2();
    DisableBox(GetComponent<engine::BoxCollider>());
}

void Scarejump5Trigger1::Start() {
    scare = FindOnNamed<Scarejump5>(scene(), "Scarejump5");
}

void Scarejump5Trigger1::OnTriggerEnter(engine::Collider& /*other*/) {
    // No box is switched off here; the step flags alone keep the picture from being pushed twice.
    if (scare && !scare->scareJumpCompleted && !scare->step1Activated) scare->PaveikslasKrenta();
}

void Scarejump5Trigger2::Start() {
    scare = FindOnNamed<Scarejump5>(scene(), "Scarejump5");
}

void Scarejump5Trigger2::OnTriggerEnter(engine::Collider& /*other*/) {
    if (!scare || scare->scareJumpCompleted || !scare->step1Activated || scare->step2Activated) return;
    scare->PasirodoPabaisa();
    if (audioWhatTheHell) audioWhatTheHell->Play();
    // The subtitle is an extra: without the tagged object or either of its components, the flash
    // and the voice have still been started.
    if (engine::GameObject* hub = scene().FindWithTag(Pomby::kInternal)) {
        auto* subtitles = hub->GetComponent<Pomby::SubtitlesTextManager>();
        auto* texts = hub->GetComponent<GameplayTranslate>();
        if (subtitles && texts) subtitles->ShowText(texts->strangeThingsSubtitlesText);
    }
}

void Scarejump5Trigger2::Describe(engine::TypeBuilder<Scarejump5Trigger2>& t) {
    t.Field("audioWhatTheHell", &Scarejump5Trigger2::audioWhatTheHell);
}

void Scarejump23Trigger::Start() {
    scare = FindOnNamed<Scarejump23>(scene(), "Scarejump25");
}

void Scarejump23Trigger::OnTriggerEnter(engine::Collider& /*other*/) {
    if (scare) scare->PasirodoPabaisa();
    DisableBox(GetComponent<engine::BoxCollider>());
}

void Scarejump24Trigger::Start() {
    scare = FindOnNamed<Scarejump24>(scene(), "Scarejump24");
    rush = FindOnNamed<Scarejump15>(scene(), "Scarejump15");
}

void Scarejump24Trigger::OnTriggerEnter(engine::Collider& /*other*/) {
    // Returning here leaves the box on, so an early entry costs nothing. The rush sets completed
    // in StopScarejump, on arrival or when ended from outside.
    if (!rush || !rush->completed) return;
    if (scare) scare->PasirodoPabaisa();
    DisableBox(GetComponent<engine::BoxCollider>());
}

