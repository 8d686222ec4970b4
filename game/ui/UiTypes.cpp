/*
 * Enters the interface's component classes in the type registry, each under a string equal to its
 * class name without the namespace; a new component of these scenes needs its own line here to be
 * known by name.
 */
#include "engine/core/Registry.h"
#include "game/GameTypes.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/GeneralMenuControls.h"
#include "game/ui/GeneralMenuManager.h"
#include "game/ui/MenuCameraDrift.h"
#include "game/ui/MenuManager.h"
#include "game/ui/OptionWidgets.h"
#include "game/ui/MenuOptions.h"

namespace Pomby {

void RegisterGameUiTypes(engine::TypeRegistry& r) {
    r.Register<MenuManager>("MenuManager");
    r.Register<GameplayControls>("GameplayControls");
    r.Register<SetOptionSound>("SetOptionSound");
    r.Register<ScreenSizeText>("ScreenSizeText");
    r.Register<DialogScrim>("DialogScrim");
    r.Register<GeneralMenuManager>("GeneralMenuManager");
    r.Register<GeneralMenuControls>("GeneralMenuControls");
    r.Register<MenuCameraDrift>("MenuCameraDrift");
    // The leading :: names the class in the global namespace, outside the Pomby namespace this
    // function is in.
    r.Register<::SetOptionLanguage>("SetOptionLanguage");
    r.Register<::SetOptionQuality>("SetOptionQuality");
    r.Register<::SetOptionResolution>("SetOptionResolution");
    r.Register<::SetOptionQualityGameplay>("SetOptionQualityGameplay");
}

}  // namespace Pomby
