/*
 * Makes the ad manager and the consent gatherer known to the type registry under their names.
 */
#include "game/ads/AdsTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/ads/AdCalls.h"
#include "game/ads/ConsentGatherer.h"

namespace mp {

void registerAdsTypes(TypeRegistry& types) {
    types.component<AdCalls>("AdCalls");
    types.component<ConsentGatherer>("ConsentGatherer");
}

}  // namespace mp
