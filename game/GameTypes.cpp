#include "game/GameTypes.h"

#include "game/text/TextTypes.h"

namespace Pomby {

void RegisterGameTypes(engine::TypeRegistry& r) {
    RegisterTextTypes(r);
    RegisterPlayerTypes(r);
    RegisterHouseTypes(r);
    RegisterGhostTypes(r);
    RegisterStoryTypes(r);
    RegisterGameUiTypes(r);
}

}  // namespace Pomby
