/*
 * Registers the text components under the names given here; a new component of this kind needs its
 * own line.
 */
#include "game/text/TextTypes.h"

#include "engine/core/Registry.h"
#include "game/text/GameplayTranslate.h"
#include "game/text/MenuTranslate.h"
#include "game/text/TableCaption.h"

void RegisterTextTypes(engine::TypeRegistry& r) {
    r.Register<GameplayTranslate>("GameplayTranslate");
    r.Register<MenuTranslate>("MenuTranslate");
    r.Register<TableCaption>("TableCaption");
}
