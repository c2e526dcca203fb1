/*
 * Defines the probe's two counters and registers its type after the game's own.
 */
#include "game/ads/AdCallsFixture.h"

#include "app/GameTypes.h"

namespace mp::test {
int LoadingProbe::openAd = 0;
int LoadingProbe::withoutOpenAd = 0;

void registerLoadingProbe(TypeRegistry& types) {
    registerGameTypes(types);
    types.component<LoadingProbe>("LoadingProbe");
}
}  // namespace mp::test
