#include "game/GameTypes.h"

#include "game/core/Layers.h"
#include "game/sounds/GameSounds.h"
#include "game/text/TextTypes.h"

namespace Pomby {

void RegisterGameTypes(engine::TypeRegistry& r) {
    // The layer names and sounds that scene files name.
    Layers::DefineGameLayers();
    RegisterGameSounds(r);
    RegisterTextTypes(r);
    RegisterPlayerTypes(r);
    RegisterHouseTypes(r);
    RegisterGhostTypes(r);
    RegisterStoryTypes(r);
    RegisterGameUiTypes(r);
    RegisterAdTypes(r);
}

}  // namespace Pomby
