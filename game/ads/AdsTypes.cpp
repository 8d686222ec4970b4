/*
 * Registers the advertisement, age-gate and review components, each under a string equal to its
 * C++ class name.
 */
#include "engine/core/Registry.h"
#include "game/GameTypes.h"
#include "game/ads/AdMob.h"
#include "game/ads/Age.h"
#include "game/ads/AppReview.h"

namespace Pomby {

void RegisterAdTypes(engine::TypeRegistry& r) {
    r.Register<Age>("Age");
    r.Register<AdMobRun>("AdMobRun");
    r.Register<AdMobReward>("AdMobReward");
    r.Register<AppReview>("AppReview");
}

}  // namespace Pomby
