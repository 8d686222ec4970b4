/*
 * Ties each player type to the string name under which the engine's registry knows it, in one
 * function that takes the registry to fill.
 */
#include "engine/core/Registry.h"
#include "game/GameTypes.h"
#include "game/player/CodeLocks.h"
#include "game/player/Controls.h"
#include "game/player/FirstPersonController.h"
#include "game/player/KeyBindings.h"
#include "game/player/PlayerManager.h"

namespace Pomby {

void RegisterPlayerTypes(engine::TypeRegistry& r) {
    r.Register<PlayerManager>("PlayerManager");
    r.Register<FirstPersonController>("FirstPersonController");
    r.Register<Controls>("Controls");
    r.Register<SpynosKodas>("SpynosKodas");
    r.Register<SeifoKodas>("SeifoKodas");
    r.Register<SpynaDisable>("SpynaDisable");
    r.Register<SeifasCheckpointTrigger>("SeifasCheckpointTrigger");
    // The leading :: reaches these three types in the global namespace, while the ones above
    // resolve from inside Pomby.
    r.Register<::OnChangeKeyBindings>("OnChangeKeyBindings");
    r.Register<::SetOptionSensitivity>("SetOptionSensitivity");
    r.Register<::SetOptionSmooth>("SetOptionSmooth");
}

}  // namespace Pomby
