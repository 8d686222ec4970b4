#include "engine/core/Registry.h"
#include "game/GameTypes.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

namespace Pomby {

void RegisterGameUiTypes(engine::TypeRegistry& r) {
    r.Register<MenuManager>("MenuManager");
    r.Register<GameplayControls>("GameplayControls");
}

}  // namespace Pomby
