/*
 * Drives the ghost: it looks for the player at intervals, chases over the navigation mesh, fights
 * at close range, and walks to its first idle mark once it has no path left. isGameOover is the
 * main switch; while it is true, Update only refreshes the walk animation. TriggerSafeZone reports
 * hiding places by object name, and SetPlayerSafe decides by sight whether hiding ends the chase.
 * Start has to come first, since it finds the agent, the masks and the marks that the rest uses.
 */
#include "game/ghost/EnemyManager.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/house/Door.h"
#include "game/story/SoundAmbientManager.h"

namespace Pomby {

namespace {

constexpr float kEyeHeightStanding = 1.8f;
constexpr float kEyeHeightCrouched = 0.6f;
constexpr float kViewRadiusIndoors = 14.0f;
constexpr float kViewRadiusOutdoors = 35.0f;
// Serves both as seconds (timeChasing) and as a distance (chasingDistance).
constexpr float kLongChase = 999.0f;
constexpr float kTurnRate = 120.0f;
// 512 is 1 << 9, the bit of Layers::Player.
constexpr int kPlayerLayerMask = 512;

// Degrees between two directions; 0 when either is too short to have one.
float AngleBetween(engine::Vector3 a, engine::Vector3 b) {
    float denominator = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    if (denominator < 1e-15f) return 0;
    // Rounding can push the cosine just past 1, where acos gives NaN and every angle comparison
    // would fail.
    float c = std::clamp(engine::Vector3::Dot(a, b) / denominator, -1.0f, 1.0f);
    return std::acos(c) * engine::kRad2Deg;
}

// Does not check the reference; the caller must know that it is set, as SetPlayerSafe does.
engine::Vector3 PositionOf(const engine::Ref<engine::GameObject>& o) {
    return o->transform().position();
}

}  // namespace

void EnemyManager::Start() {
    anim = GetComponent<engine::Animator>();
    if (anim) anim->SetBool("run", false);
    currentTrigger = "Idle";
    // The ghost begins switched off. ActivateEnemyChasing, Resume and UnHideEnemy switch it on,
    // and ResetPosition does so through Resume.
    isGameOover = true;

    // Two places are kept apart: SetEnemyInactive returns the ghost to initPos, while
    // SetEnemyPosition and ResetPosition use startPos from the mark.
    initPos = transform().position();
    if (engine::GameObject* mark = scene().Find("Scarejump16Start")) {
        startPos = mark->transform().position();
        startRot = mark->transform().rotation();
    }
    navAgent = GetComponent<engine::NavMeshAgent>();

    targetMask = kPlayerLayerMask;
    int blocking = engine::Layers::FromName("NotInteractWithPlayer");
    // The final 1 adds layer 0. A name that is not defined gives a negative number and is left out
    // instead of being made into a mask. SeeThrough is not included, which is why such furniture
    // does not block sight.
    obstaclesMask = (blocking >= 0 ? static_cast<int>(engine::Layers::Mask(blocking)) : 0) | 1;

    initTimeCheckVisible = initTimeCheckIdle = engine::Time::time();

    if (scene().buildIndex() != kHuntScene) return;

    idleCheckpointsList.clear();
    if (engine::GameObject* spots = scene().Find("EnemySpots")) {
        // Every active mark below the holder, depth first; the holder itself is not a mark.
        std::vector<engine::Transform*> stack;
        // Children are pushed last first so that they come off the stack in scene order: marks A
        // (with child A1) and B give A, A1, B. Order matters because Update uses only entry 0.
        const auto& top = spots->transform().children();
        for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back(*it);
        while (!stack.empty()) {
            engine::Transform* t = stack.back();
            stack.pop_back();
            if (!t->gameObject().activeInHierarchy()) continue;
            idleCheckpointsList.push_back(t->position());
            for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
        }
    }
    if (engine::GameObject* player = scene().FindWithTag("Player")) playerPos = player;

    // Sight reaches 35 units at most, so a distance limit of 999 keeps the chase from lapsing with
    // distance.
    timeChasing = kLongChase;
    chasingDistance = kLongChase;
}

void EnemyManager::Update() {
    // Comes before the switch test, so the animation still drops to idle when the ghost is paused.
    UpdateWalkFlag();
    if (isGameOover) return;

    float now = engine::Time::time();
    // The overlap and ray queries run once per timeCheckVisible seconds at most, not on every
    // frame.
    if (now - initTimeCheckVisible > timeCheckVisible) {
        initTimeCheckVisible = now;
        FindVisibleTargets();
    }

    // Outside a chase, the end of a path starts a wait; once it has lasted longer than
    // timeCheckIdle and there is still no path, the ghost heads for the first mark. If a path
    // turns up during the wait, the flag stays set and the move is held back until that path is
    // gone too.
    if (!isChasing && navAgent) {
        if (!waitingForIdle) {
            if (!navAgent->hasPath()) {
                initTimeCheckIdle = now;
                waitingForIdle = true;
            }
        } else if (now - initTimeCheckIdle > timeCheckIdle && !navAgent->hasPath()) {
            waitingForIdle = false;
            enemyToFinalDestinaion = true;
            if (!idleCheckpointsList.empty()) SetDestination(idleCheckpointsList[0]);
        }
    }

    // The agent is stopped during a fight, so the turning is done here.
    if (isChasing && fighting && playerPos) TurnToward(playerPos->transform().position());

    if (enemyToFinalDestinaion && !idleCheckpointsList.empty()) {
        engine::Vector3 here = transform().position();
        engine::Vector3 spot = idleCheckpointsList[0];
        float dx = here.x - spot.x;
        float dz = here.z - spot.z;
        // Height is ignored, and the limit is a squared distance: 1.0e-10 means within 0.00001
        // units of the mark.
        if (dx * dx + dz * dz < 1.0e-10f) {
            // Reaching the mark ends the hunt: the switch goes off and the ghost returns to
            // initPos until something switches it on again.
            isGameOover = true;
            enemyToFinalDestinaion = false;
            SetEnemyInactive();
        }
    }
}

// Judges walking by the change of position since the last call, not by the agent, so a warp counts
// as a step for one frame. currentTrigger remembers the last state, so the animator is touched
// only when it changes.
void EnemyManager::UpdateWalkFlag() {
    engine::Vector3 here = transform().position();
    bool walking = here != previousPos;
    if (walking && currentTrigger != "Walk") {
        if (anim) anim->SetBool("run", true);
        currentTrigger = "Walk";
    } else if (!walking && currentTrigger != "Idle") {
        if (anim) anim->SetBool("run", false);
        currentTrigger = "Idle";
    }
    previousPos = here;
}

void EnemyManager::TurnToward(engine::Vector3 target) {
    engine::Vector3 direction = (target - transform().position()).Normalized();
    // Flattened to keep the ghost upright. A target straight above or below then leaves no
    // direction, and the next test keeps the present facing.
    direction.y = 0;
    if (direction.SqrMagnitude() < 1e-12f) return;
    engine::Quaternion facing = engine::Quaternion::LookRotation(direction);
    // A share of the remaining turn, not an angle: a frame of 1/240 s gives 0.5, and from 1/120 s
    // upward the cap of 1 completes the turn in a single frame.
    float fraction = std::min(1.0f, kTurnRate * engine::Time::deltaTime());
    transform().SetRotation(engine::Quaternion::Slerp(transform().rotation(), facing, fraction));
}

// viewAngle is the whole cone, so half counts on each side: 90 admits targets less than 45 degrees
// off the forward direction.
bool EnemyManager::WithinViewAngle(engine::Vector3 from, engine::Vector3 to) const {
    return AngleBetween(transform().forward(), to - from) < viewAngle / 2;
}

// The ray stops at dist, so a wall behind the target does not count as blocking.
bool EnemyManager::ClearRay(engine::Vector3 from, engine::Vector3 to, float dist) const {
    // Trigger volumes (door triggers, hiding places) block nothing, sight included.
    return !engine::Physics::Raycast(from, (to - from).Normalized(), dist,
                                     static_cast<unsigned>(obstaclesMask),
                                     engine::QueryTriggerInteraction::Ignore);
}

// Each player-layer collider inside both sphere and cone moves the state on: outside a chase it
// may start one, during a chase it makes the ghost give up, follow or fight. A player outside the
// cone changes nothing, so the ghost keeps its last destination.
void EnemyManager::FindVisibleTargets() {
    // The eye follows the player's stance, not the ghost's: a crouching player is looked for from
    // 0.6 up.
    enemyoffsetY = playerCrouched ? kEyeHeightCrouched : kEyeHeightStanding;
    engine::Vector3 eye = transform().position() + engine::Vector3{0, enemyoffsetY, 0};
    viewRadius = exterior ? kViewRadiusOutdoors : kViewRadiusIndoors;

    for (engine::Collider* c :
         engine::Physics::OverlapSphere(eye, viewRadius, static_cast<unsigned>(targetMask))) {
        engine::Vector3 target = c->transform().position();
        if (!WithinViewAngle(eye, target)) continue;
        float dist = engine::Vector3::Distance(eye, target);
        if (!isChasing) {
            if (!IsPlayerHidden() && ClearRay(eye, target, dist) && dist >= distanceGameOver) {
                initTimeChasing = engine::Time::time();
                isChasing = true;
                SetDestination(target);
            }
        } else if (dist > chasingDistance && engine::Time::time() - initTimeChasing > timeChasing) {
            fighting = false;
            isChasing = false;
        } else if (dist >= distanceGameOver) {
            // While chasing the ghost knows where the player is, walls or not.
            fighting = false;
            // Releases the stop that a fight put on the agent, so that the ghost can follow a
            // player who backed away.
            if (navAgent) navAgent->isStopped = false;
            SetDestination(target);
        } else if (!IsPlayerHidden() && SeePlayer() && ClearRay(eye, target, dist)) {
            fighting = true;
            if (navAgent) navAgent->isStopped = true;
            if (anim) anim->SetTrigger("Fight");
        }
    }
}

// Uses the viewRadius left by the last FindVisibleTargets, so a change made by SetExterior counts
// here only after the next sight check.
bool EnemyManager::SeePlayer() {
    engine::Vector3 eye = transform().position() + engine::Vector3{0, kEyeHeightCrouched, 0};
    for (engine::Collider* c :
         engine::Physics::OverlapSphere(eye, viewRadius, static_cast<unsigned>(targetMask))) {
        engine::Vector3 target = c->transform().position();
        if (!WithinViewAngle(eye, target)) continue;
        if (ClearRay(eye, target, engine::Vector3::Distance(eye, target))) return true;
    }
    return false;
}

bool EnemyManager::DoorClosed(const engine::Ref<engine::GameObject>& door) {
    // A wardrobe door without a working Door cannot be shut.
    Door* d = door ? door->GetComponent<Door>() : nullptr;
    return d && !d->doorState;
}

// playerHidden alone is not enough: a wardrobe hides only while both its doors are shut, so
// opening one exposes the player at once. The two Plane zones have no doors to check, and any
// other zone name hides nobody.
bool EnemyManager::IsPlayerHidden() const {
    if (!playerHidden) return false;
    if (safePlace == "SpintaTipas2.000")
        return DoorClosed(killPlace1DoorKaire) && DoorClosed(killPlace1DoorDesne);
    if (safePlace == "SpintaTipas2.002")
        return DoorClosed(killPlace2DoorKaire) && DoorClosed(killPlace2DoorDesne);
    return safePlace == "Plane" || safePlace == "Plane.001";
}

void EnemyManager::SetPlayerSafe(const std::string& trigerName) {
    safePlace = trigerName;
    // Outside a chase only the zone name is noted.
    if (!isChasing) return;

    // Pairs a zone with the ghost's next destination: seen when it watched the player go in,
    // unseen when it did not. The Plane rows use one place for both.
    struct Row {
        const char* name;
        engine::Ref<engine::GameObject>* seen;
        engine::Ref<engine::GameObject>* unseen;
    };
    const Row rows[] = {
        {"SpintaTipas2.000", &killPlace1, &lookPlace1},
        {"SpintaTipas2.002", &killPlace2, &lookPlace2},
        {"Plane", &lookPlace3, &lookPlace3},
        {"Plane.001", &lookPlace4, &lookPlace4},
    };
    // Stays null for a zone that is not listed; the flags below still change, but the ghost gets
    // no new destination.
    const Row* row = nullptr;
    for (const Row& r : rows)
        if (trigerName == r.name) row = &r;

    engine::Ref<engine::GameObject>* place = nullptr;
    if (SeePlayer()) {
        // Seen going in: the chase goes on.
        if (row) place = row->seen;
    } else {
        playerHidden = true;
        isChasing = false;
        if (row) place = row->unseen;
    }
    if (place && *place) SetDestination(PositionOf(*place));
    // waitingForIdle may still be set from before the chase, and an old start time would then end
    // the wait too early.
    initTimeCheckIdle = engine::Time::time();
}

void EnemyManager::UnSetPlayerSafe(const std::string& /*trigerName*/) {
    // Leaving any zone ends the hiding, even inside another, overlapping one.
    safePlace.clear();
    playerHidden = false;
}

void EnemyManager::ActivateEnemyChasing() {
    isGameOover = false;
}

void EnemyManager::SetEnemyPosition() {
    // The agent is off during the move, so that it does not work on the transform while the
    // position is being set.
    if (navAgent) navAgent->enabled = false;
    transform().SetPosition(startPos);
    transform().SetRotation(startRot);
    if (navAgent) navAgent->enabled = true;
}

void EnemyManager::TurnOffEnemyLight() {
    if (eLight) eLight->enabled = false;
}

// Leaves the path and the chase flags alone, so Resume carries on with the same hunt.
void EnemyManager::Pause() {
    isGameOover = true;
    if (navAgent) navAgent->isStopped = true;
}

void EnemyManager::Resume() {
    isGameOover = false;
    if (navAgent) navAgent->isStopped = false;
}

void EnemyManager::ResetPosition() {
    isChasing = false;
    if (navAgent) {
        navAgent->isStopped = true;
        // Clears the old route before the warp, so the ghost does not set off from startPos toward
        // its former destination.
        navAgent->ResetPath();
        navAgent->Warp(startPos);
    }
    initTimeCheckIdle = engine::Time::time();
    exterior = false;
    Resume();
}

// The object itself stays active, so its state survives and UnHideEnemy can undo each step.
// Gravity goes off together with the collider, since a body with nothing to rest on would fall.
void EnemyManager::HideEnemy() {
    isGameOover = true;
    if (navAgent && navAgent->enabled) {
        navAgent->isStopped = true;
        navAgent->enabled = false;
    }
    if (auto* r = gameObject().GetComponentInChildren<engine::MeshRenderer>(true)) r->enabled = false;
    if (auto* body = GetComponent<engine::Rigidbody>()) body->useGravity = false;
    if (auto* box = GetComponent<engine::BoxCollider>()) box->enabled = false;
    if (engine::GameObject* p = scene().Find("EnemyParticles"))
        if (auto* ps = p->GetComponent<engine::ParticleSystem>()) ps->Stop();
}

void EnemyManager::UnHideEnemy() {
    isGameOover = false;
    if (navAgent) {
        // Enabled before isStopped is changed, the reverse of the order in HideEnemy.
        navAgent->enabled = true;
        navAgent->isStopped = false;
    }
    if (auto* r = gameObject().GetComponentInChildren<engine::MeshRenderer>(true)) r->enabled = true;
    if (auto* body = GetComponent<engine::Rigidbody>()) body->useGravity = true;
    if (auto* box = GetComponent<engine::BoxCollider>()) box->enabled = true;
    if (engine::GameObject* p = scene().Find("EnemyParticles"))
        if (auto* ps = p->GetComponent<engine::ParticleSystem>()) ps->Play();
}

// Flips the flag instead of setting it, so calls must come in pairs: one on leaving the house, one
// on returning. ResetPosition puts it back to indoors.
void EnemyManager::SetExterior() {
    exterior = !exterior;
}

void EnemyManager::SetChasingDistance() {
    timeChasing = kLongChase;
    chasingDistance = kLongChase;
}

// Without an agent the request is dropped, so callers need no check of their own.
void EnemyManager::SetDestination(engine::Vector3 targetPos) {
    if (navAgent) navAgent->SetDestination(targetPos);
}

void EnemyManager::SetDestinationFirstFloor() {
    if (engine::GameObject* door = scene().Find("SkalbKambAukstas1_Door5"))
        SetDestination(door->transform().position());
}

// Does not touch isGameOover; Update sets it before calling. The agent and its position updates
// are off while the ghost is put back at initPos, then both come on again.
void EnemyManager::SetEnemyInactive() {
    if (engine::GameObject* hub = scene().FindWithTag("Internal"))
        if (auto* ambience = hub->GetComponent<SoundAmbientManager>()) ambience->StartPlayingAmbient();
    if (navAgent) {
        navAgent->enabled = false;
        navAgent->updatePosition = false;
    }
    transform().SetPosition(initPos);
    if (navAgent) {
        navAgent->enabled = true;
        navAgent->updatePosition = true;
    }
}

// Callers by name depend on these strings, so a renamed member should keep its string.
void EnemyManager::Describe(engine::TypeBuilder<EnemyManager>& t) {
    t.Field("viewAngle", &EnemyManager::viewAngle);
    t.Field("distanceGameOver", &EnemyManager::distanceGameOver);
    t.Field("timeCheckVisible", &EnemyManager::timeCheckVisible);
    t.Field("timeCheckIdle", &EnemyManager::timeCheckIdle);
    t.Field("isChasing", &EnemyManager::isChasing);
    t.Field("isGameOover", &EnemyManager::isGameOover);
    t.Field("waitingForIdle", &EnemyManager::waitingForIdle);
    t.Field("playerCrouched", &EnemyManager::playerCrouched);
    t.Field("killPlace1", &EnemyManager::killPlace1);
    t.Field("killPlace2", &EnemyManager::killPlace2);
    t.Field("lookPlace1", &EnemyManager::lookPlace1);
    t.Field("lookPlace2", &EnemyManager::lookPlace2);
    t.Field("lookPlace3", &EnemyManager::lookPlace3);
    t.Field("lookPlace4", &EnemyManager::lookPlace4);
    t.Field("killPlace1DoorKaire", &EnemyManager::killPlace1DoorKaire);
    t.Field("killPlace1DoorDesne", &EnemyManager::killPlace1DoorDesne);
    t.Field("killPlace2DoorKaire", &EnemyManager::killPlace2DoorKaire);
    t.Field("killPlace2DoorDesne", &EnemyManager::killPlace2DoorDesne);
    t.Field("eLight", &EnemyManager::eLight);
    t.Op("ActivateEnemyChasing", &EnemyManager::ActivateEnemyChasing);
    t.Op("SetEnemyPosition", &EnemyManager::SetEnemyPosition);
    t.Op("TurnOffEnemyLight", &EnemyManager::TurnOffEnemyLight);
    t.Op("Pause", &EnemyManager::Pause);
    t.Op("Resume", &EnemyManager::Resume);
    t.Op("SetPlayerSafe", &EnemyManager::SetPlayerSafe);
    t.Op("UnSetPlayerSafe", &EnemyManager::UnSetPlayerSafe);
    t.Op("ResetPosition", &EnemyManager::ResetPosition);
    t.Op("HideEnemy", &EnemyManager::HideEnemy);
    t.Op("UnHideEnemy", &EnemyManager::UnHideEnemy);
    t.Op("SetExterior", &EnemyManager::SetExterior);
    t.Op("SetChasingDistance", &EnemyManager::SetChasingDistance);
    t.Op("SetDestinationFirstFloor", &EnemyManager::SetDestinationFirstFloor);
    t.Op("SetEnemyInactive", &EnemyManager::SetEnemyInactive);
}

// With no object tagged "enemy", or none of this component on it, eManager is not set here and the
// trigger events do nothing.
void TriggerSafeZone::Start() {
    if (engine::GameObject* ghost = scene().FindWithTag("enemy"))
        eManager = ghost->GetComponent<EnemyManager>();
}

void TriggerSafeZone::OnTriggerEnter(engine::Collider& /*other*/) {
    // The object's name is the key, so it must match the names in SetPlayerSafe and IsPlayerHidden
    // letter for letter.
    if (eManager) eManager->SetPlayerSafe(gameObject().name);
}

void TriggerSafeZone::OnTriggerExit(engine::Collider& /*other*/) {
    if (eManager) eManager->UnSetPlayerSafe(gameObject().name);
}

void TriggerSafeZone::Describe(engine::TypeBuilder<TriggerSafeZone>& t) {
    (void)t;
}

}  // namespace Pomby
