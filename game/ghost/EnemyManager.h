#pragma once
// The ghost of the last chapter: it sleeps until the hunt trigger wakes it, then looks around every
// 0.2 s, chases the player it sees, attacks within 2.0 units and gives up on a player who hid unseen.
// After idling it walks to its final spot and goes back to sleep at its initial place. In the other
// chapters it stays dormant and only keeps its walk/idle animation flag in step with its movement.
//
// Hiding places report themselves through TriggerSafeZone, named after the place:
//   "SpintaTipas2.000", "SpintaTipas2.002"  wardrobes 1 and 2 (hidden only while both doors are shut)
//   "Plane", "Plane.001"                    open hiding places (always hidden)
// (Spinta: wardrobe; Kaire / Desne: left / right.)

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "game/core/Keys.h"

namespace engine {
class Animator;
class NavMeshAgent;
class Light;
}  // namespace engine

namespace Pomby {

class EnemyManager : public engine::Component {
public:
    engine::Vector3 previousPos{};
    engine::Ref<engine::Animator> anim;   // bool "run", trigger "Fight"
    std::string currentTrigger = "Idle";  // "Idle" or "Walk": the animation state last asked for
    engine::Ref<engine::NavMeshAgent> navAgent;
    float viewRadius = 10.0f;
    float viewAngle = 360.0f;  // degrees; a target counts below half of it
    int targetMask = 0;        // 512 at start: the player's layer 9
    int obstaclesMask = 0;     // at start: "NotInteractWithPlayer" and Default
    float distanceGameOver = 2.0f;
    float timeCheckVisible = 0.2f;
    float initTimeCheckVisible = 0;
    float timeCheckIdle = 7.0f;
    float initTimeCheckIdle = 0;
    bool isChasing = false;
    bool isGameOover = true;  // dormant: no sight checks, no idling, no chase
    bool waitingForIdle = false;
    std::vector<engine::Vector3> idleCheckpointsList;  // marks below "EnemySpots"; [0] is the final spot
    float initTimeChasing = 0;
    float timeChasing = 4.0f;
    engine::Vector3 startPos{};
    engine::Quaternion startRot{};
    engine::Vector3 initPos{};
    bool playerCrouched = false;
    float enemyoffsetY = 0;
    float chasingDistance = 0.0f;
    bool exterior = false;
    bool fighting = false;
    bool playerHidden = false;
    bool enemyToFinalDestinaion = false;
    engine::Ref<engine::GameObject> playerPos;  // the player object; its transform is what is read
    engine::Ref<engine::GameObject> killPlace1, killPlace2;
    engine::Ref<engine::GameObject> lookPlace1, lookPlace2, lookPlace3, lookPlace4;
    std::string safePlace;
    engine::Ref<engine::GameObject> killPlace1DoorKaire, killPlace1DoorDesne;  // wardrobe 1's doors
    engine::Ref<engine::GameObject> killPlace2DoorKaire, killPlace2DoorDesne;  // wardrobe 2's doors
    engine::Ref<engine::Light> eLight;

    // The scene number the component treats as the hunt chapter.
    static constexpr int kHuntScene = Scenes::Chapter3;

    void Start() override;
    void Update() override;

    void ActivateEnemyChasing();
    void SetEnemyPosition();
    void TurnOffEnemyLight();
    void Pause();
    void Resume();
    void SetPlayerSafe(const std::string& trigerName);
    void UnSetPlayerSafe(const std::string& trigerName);
    bool SeePlayer();
    void ResetPosition();
    void HideEnemy();
    void UnHideEnemy();
    void SetExterior();
    bool GetExterior() const { return exterior; }
    void SetChasingDistance();
    void SetDestination(engine::Vector3 targetPos);
    void SetDestinationFirstFloor();
    void SetEnemyInactive();
    // The sight check the frame step runs every timeCheckVisible seconds.
    void FindVisibleTargets();
    bool IsPlayerHidden() const;

    static void Describe(engine::TypeBuilder<EnemyManager>& t);

private:
    void UpdateWalkFlag();
    void TurnToward(engine::Vector3 target);
    bool ClearRay(engine::Vector3 from, engine::Vector3 to, float dist) const;
    bool WithinViewAngle(engine::Vector3 from, engine::Vector3 to) const;
    static bool DoorClosed(const engine::Ref<engine::GameObject>& door);
};

// On a hiding place's trigger volume: tells the ghost when something enters or leaves, by the name of
// this object. It does not look at what entered.
class TriggerSafeZone : public engine::Component {
public:
    engine::Ref<EnemyManager> eManager;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder<TriggerSafeZone>& t);
};

}  // namespace Pomby
