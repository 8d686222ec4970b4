#pragma once
// The checks a level must pass before anyone plays it: what the look ray may target can be hit,
// nothing stands inside a wall, and every room and every opening of its plans can be walked to from
// the player's start once everything that moves (doors, sliding cases) is out of the way; and no two
// buttons share a name, since buttons are found by name.

#include <set>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

struct SceneCheckOptions {
    // Tags the look ray acts on: each tagged object needs a collider on the look layer.
    std::set<std::string> targetTags;
    int lookLayer = -1;
    // Targets the game itself moves onto the look layer later (a door that opens with an event, an
    // item that shows when something uncovers it), by object name or tag: off it at start is right.
    std::set<std::string> laterTargets;
};

// One line per problem, naming the object; empty when the scene passes.
std::vector<std::string> CheckScene(Scene& scene, const SceneCheckOptions& options);

}  // namespace engine
