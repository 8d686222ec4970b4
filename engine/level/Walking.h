#pragma once
// Walking a level as a player would: the walkable surface for the player's capsule, and the script
// commands `walkto` and `look`, which steer the player with the forward key and the look input only.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/navigation/Navigation.h"

namespace engine {

class CharacterController;

struct PlayerMeshOptions {
    // Colliders of these objects are left out (the scene check opens every door this way).
    std::function<bool(const GameObject&)> ignore;
    // Only the ground between these two points, with this much around them (clip false: all of it).
    bool clip = false;
    Vector3 from{}, to{};
    float around = 15.0f;
};

// The surface the capsule can walk: every collider it meets (the look-ray layer's doors and items
// included), eroded by its radius, with its height, step and slope limit. Null when nothing is
// walkable.
std::unique_ptr<NavMeshData> BuildPlayerMesh(Scene& scene, const CharacterController& capsule,
                                             const PlayerMeshOptions& options = {});

// Where a walk to an object ends: the middle of a room (an object with PlanRoom), else the middle
// of the object's collider, else its position.
Vector3 WalkTarget(const GameObject& object);

// Adds `walkto OBJECT [max K]`, `walkto tag TAG [max K]` and `look OBJECT` to the script language.
void AddWalkingCommands();

}  // namespace engine
