/*
 * Makes the ghost and its hiding-place triggers known to the type registry by name.
 */
#include "engine/core/Registry.h"
#include "game/GameTypes.h"
#include "game/ghost/EnemyManager.h"

namespace Pomby {

void RegisterGhostTypes(engine::TypeRegistry& r) {
    r.Register<EnemyManager>("EnemyManager");
    r.Register<TriggerSafeZone>("TriggerSafeZone");
}

}  // namespace Pomby
