#include "engine/core/Registry.h"
#include "game/GameTypes.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"
#include "game/ui/OptionWidgets.h"

namespace Pomby {

void RegisterGameUiTypes(engine::TypeRegistry& r) {
    r.Register<MenuManager>("MenuManager");
    r.Register<GameplayControls>("GameplayControls");
    r.Register<SetOptionSound>("SetOptionSound");
    r.Register<ScreenSizeText>("ScreenSizeText");
    r.Register<DialogScrim>("DialogScrim");
}

}  // namespace Pomby
