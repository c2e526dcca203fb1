#include "game/ads/AdCallsFixture.h"

namespace mp::test {
int LoadingProbe::openAd = 0;
int LoadingProbe::withoutOpenAd = 0;
}  // namespace mp::test

namespace mp {
using test::LoadingProbe;
MP_REGISTER_COMPONENT(LoadingProbe)
}  // namespace mp
