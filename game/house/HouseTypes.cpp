/*
 * Ties the house's component classes to the strings that name them in the type registry handed in
 * by the caller. The function keeps no state and only adds entries, so it has to run before one of
 * these types is looked up by name. Each string is spelled exactly like its class, letter case
 * included.
 */
#include "engine/core/Registry.h"
#include "game/GameTypes.h"
#include "game/house/Door.h"
#include "game/house/DoorsSetup.h"
#include "game/house/Inventory.h"
#include "game/house/Jungtukas.h"
#include "game/house/LightsOut.h"
#include "game/house/Props.h"
#include "game/house/Skydine.h"
#include "game/house/TaskLowerWater.h"
#include "game/house/ZibintuvelioBaterija.h"

namespace Pomby {

void RegisterHouseTypes(engine::TypeRegistry& r) {
    r.Register<Door>("Door");
    r.Register<DoorTrigger>("DoorTrigger");
    r.Register<DoorsSetup>("DoorsSetup");
    r.Register<Inventory>("Inventory");
    r.Register<ZibintuvelioBaterija>("ZibintuvelioBaterija");
    r.Register<Jungtukas>("Jungtukas");
    r.Register<KamerosJungtukas>("KamerosJungtukas");
    // The class name itself begins with a small l, so the string does too.
    r.Register<lightsOut>("lightsOut");
    r.Register<LightsSetup>("LightsSetup");
    r.Register<SkydineSetup>("SkydineSetup");
    r.Register<BookOpener>("BookOpener");
    r.Register<SkardineAnimation>("SkardineAnimation");
    r.Register<SupasiKede>("SupasiKede");
    r.Register<SukasiRodykle>("SukasiRodykle");
    r.Register<Explode>("Explode");
    r.Register<KrintantisDaiktas>("KrintantisDaiktas");
    r.Register<Rotate>("Rotate");
    r.Register<CollidersOutSideBoundaries>("CollidersOutSideBoundaries");
    r.Register<BoundariesTrigger>("BoundariesTrigger");
    r.Register<TaskLowerWater>("TaskLowerWater");
    r.Register<Underwater>("Underwater");
}

}  // namespace Pomby
