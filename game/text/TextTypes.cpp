#include "game/text/TextTypes.h"

#include "engine/core/Registry.h"
#include "game/text/GameplayTranslate.h"
#include "game/text/MenuTranslate.h"

void RegisterTextTypes(engine::TypeRegistry& r) {
    if (!r.Find("GameplayTranslate")) r.Register<GameplayTranslate>("GameplayTranslate");
    if (!r.Find("MenuTranslate")) r.Register<MenuTranslate>("MenuTranslate");
}
