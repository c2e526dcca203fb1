#pragma once
// The ad manager in a scene of its own ("Start", with a loading probe standing in for the start-up
// scene's Loading component) over both simulated networks, on a headless clock.
#include <gtest/gtest.h>

#include "game/ads/AdCalls.h"
#include "game/ads/ConsentGatherer.h"
#include "sdk/ads_primary/AdsFixture.h"
#include "sdk/ads_primary/ConsentInformation.h"
#include "sdk/ads_primary/FullScreenAdView.h"

namespace mp::test {

// Counts the two signals the ad manager sends the start-up scene.
class LoadingProbe : public Component {
public:
    static int openAd, withoutOpenAd;
    void StartOpenAd() { ++openAd; }
    void StartWithoutOpenAd() { ++withoutOpenAd; }
    static void bind(TypeBuilder<LoadingProbe>& t) {
        t.op("StartOpenAd", &LoadingProbe::StartOpenAd);
        t.op("StartWithoutOpenAd", &LoadingProbe::StartWithoutOpenAd);
    }
};

void registerLoadingProbe(TypeRegistry& types);  // the game's types, then LoadingProbe

struct AdCallsFixture : AdsFixture {
    AdCalls* ads = nullptr;
    // Set before the scene loads: the manager's settings as the scene would give them.
    std::function<void(AdCalls&)> configure;
    std::shared_ptr<LambdaSceneSource> scenes = std::make_shared<LambdaSceneSource>();

    AdCallsFixture() : AdsFixture(kSettings, typesOf<registerLoadingProbe>()) {
        LoadingProbe::openAd = LoadingProbe::withoutOpenAd = 0;
        AdCalls::loadingTypeName = "LoadingProbe";
        scenes->scenes["Start"] = [this](Engine& e) {
            e.createObject("Loading").addComponent<LoadingProbe>();
            GameObject& go = e.createObject("AdManager");
            auto& a = go.addComponent<AdCalls>();
            auto& g = go.addComponent<ConsentGatherer>();
            a.gameId = "1234567";
            a.bannerId1 = "unit/banner1";
            a.bannerId2 = "unit/banner2";
            a.interstitialId = "unit/interstitial";
            a.bigBannerId = "unit/mrec";
            a.rewardedId = "unit/rewarded";
            a.appOpenId = "unit/appopen";
            a._consentController = &g;
            if (configure) configure(a);
            if (!ads) ads = &a;
        };
        scenes->scenes["Other"] = [](Engine& e) { e.createObject("Menu"); };
        engine.setSceneSource(scenes);
    }
    ~AdCallsFixture() { AdCalls::loadingTypeName = "Loading"; }
    void startScene() { ASSERT_TRUE(engine.loadSceneNow("Start")); }
    FullScreenAdView* advert() { return FullScreenAdView::current(engine); }
    bool logged(const std::string& line) const { return const_cast<Engine&>(engine).log().has(line); }
    size_t count(const std::string& line) { return engine.log().count(line); }
};

}  // namespace mp::test
