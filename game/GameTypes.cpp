#include "game/GameTypes.h"

#include "engine/core/Registry.h"
#include "game/ghost/EnemyManager.h"
#include "game/house/Door.h"
#include "game/house/Inventory.h"
#include "game/house/Skydine.h"
#include "game/house/Jungtukas.h"
#include "game/player/CodeLocks.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"
#include "game/story/Apparitions.h"
#include "game/story/InfoTextManager.h"
#include "game/story/IntroManager.h"
#include "game/story/ScreenEffects.h"
#include "game/story/SoundAmbientManager.h"
#include "game/text/TextTypes.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

namespace Pomby {

void RegisterGameTypes(engine::TypeRegistry& r) {
    RegisterTextTypes(r);
    RegisterPlayerManagerTypes(r);
    RegisterCodeLockTypes(r);
    RegisterMovementTypes(r);
    RegisterDoorTypes(r);
    RegisterInventoryTypes(r);
    RegisterSwitchTypes(r);
    RegisterFuseTypes(r);
    RegisterMenuManagerTypes(r);
    RegisterGameplayControlsTypes(r);
    RegisterInfoTextTypes(r);
    RegisterStoryTypes(r);
    RegisterScreenEffectTypes(r);
    RegisterRideTypes(r);
    ::RegisterApparitionTypes(r);
    RegisterGhostTypes(r);
}

}  // namespace Pomby
