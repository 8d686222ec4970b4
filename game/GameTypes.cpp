#include "game/GameTypes.h"

#include "game/sounds/GameSounds.h"
#include "game/text/TextTypes.h"

namespace Pomby {

void RegisterGameTypes(engine::TypeRegistry& r) {
    // The sounds scenes name as clips.
    RegisterGameSounds(r);
    RegisterTextTypes(r);
    RegisterPlayerTypes(r);
    RegisterHouseTypes(r);
    RegisterGhostTypes(r);
    RegisterStoryTypes(r);
    RegisterGameUiTypes(r);
}

}  // namespace Pomby
