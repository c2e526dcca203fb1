// Interstitials with their fallback, banners, the big banner and the app-open advert.
#include "game/ads/AdCallsFixture.h"

using namespace mp;
using namespace mp::test;

namespace {
struct AdCallsAdverts : AdCallsFixture, ::testing::Test {
    // Started, initialised and preloaded: consent refresh, initialisation, the 7 s step and loads.
    void up() {
        // Any simulated outcome or configure hook must be set before this call, because the
        // preloads are requested while up() runs the clock.
        startScene();
        frames(1);
        seconds(1.3);
        // The interstitial and the banners are requested only at the end of this step; the
        // rewarded and app-open loads go out before it.
        seconds(7.0);
        // A request is answered after a delay, so this lets the last preloads finish.
        seconds(0.7);
    }
};
}  // namespace

TEST_F(AdCallsAdverts, APrimaryInterstitialIsShownAndReplacedWhenClosed) {
    up();
    ASSERT_TRUE(ads->interstitial1);
    ads->showInterstitial();
    ASSERT_NE(advert(), nullptr);
    EXPECT_EQ(advert()->details().network, "primary");
    EXPECT_TRUE(engine.time().suspended);
    advert()->close();
    // No frame runs after close(), so the log line, the emptied slot and the new request must all
    // come from inside that call.
    EXPECT_TRUE(logged("Interstitial ad1 full screen content closed."));
    EXPECT_EQ(count("Loading the interstitial ad1."), 2u) << "closed: destroyed and requested again at once";
    EXPECT_FALSE(ads->interstitial1) << "the slot is empty until the new one loads";
}

TEST_F(AdCallsAdverts, WithoutAPrimaryInterstitialTheSecondaryOneIsShown) {
    // Set before up() so that the preload itself finds no advert.
    primary->simulation().set("interstitial", AdOutcome::NoFill);
    up();
    EXPECT_TRUE(engine.log().hasPart("interstitial ad1 failed to load an ad with error : No fill."));
    ads->showInterstitial();
    ASSERT_NE(advert(), nullptr);
    EXPECT_EQ(advert()->details().network, "secondary");
    // One request comes from the preload in up(), the other from showInterstitial() finding the
    // slot empty.
    EXPECT_EQ(count("Loading the interstitial ad1."), 2u) << "and the primary network is asked again";
    advert()->close();
    // The secondary network reports the end of a show on a later frame, unlike the primary one,
    // whose close is handled within close().
    frames(1);
    EXPECT_TRUE(logged("Secondary ad network interstitial completed."));
    EXPECT_TRUE(logged("Secondary ad network: OnShowComplete: Interstitial_Android COMPLETED"));
}

TEST_F(AdCallsAdverts, BeforeTheSecondaryNetworkStartsAnInterstitialRequestLoadsIt) {
    // With neither network able to serve, the call must only log and leave the screen empty.
    secondary->simulation().set("init", AdOutcome::Fail);
    primary->simulation().set("interstitial", AdOutcome::Fail);
    up();
    ads->showInterstitial();
    EXPECT_EQ(advert(), nullptr);
    EXPECT_TRUE(logged("No Interstital was Loaded"));
    EXPECT_TRUE(logged("Primary ad network interstitial was not loaded."));
}

TEST_F(AdCallsAdverts, TheBigBannerHidesAfterEachLoadAndShowsOnlyWhenAsked) {
    primary->simulation().bannerRefreshSeconds = 30.0f;
    startScene();
    ads->showBigBanner();  // before anything exists: nothing
    ads->hideBigBanner();
    frames(1);
    // Long enough for start-up, the 7 s step and the first load, yet short of the 30 s refresh.
    seconds(9.0);
    ASSERT_TRUE(ads->BigBannerView);
    EXPECT_TRUE(logged("Big Banner Ad Loaded"));
    EXPECT_FALSE(ads->BigBannerView->visible());
    EXPECT_EQ(ads->BigBannerView->size(), AdSize::MediumRectangle());
    EXPECT_EQ(ads->BigBannerView->position(), AdPosition::BottomLeft);
    ads->showBigBanner();
    EXPECT_TRUE(ads->BigBannerView->visible());
    // The first load came before 9 s and the clock now runs to about 39 s, so exactly one refresh
    // falls inside. It hides the view again although showBigBanner() had shown it.
    seconds(30.0);  // new content while a panel shows it
    EXPECT_FALSE(ads->BigBannerView->visible());
    EXPECT_EQ(count("Big Banner Ad Loaded"), 2u);
    ads->showBigBanner();
    ads->hideBigBanner();
    EXPECT_FALSE(ads->BigBannerView->visible());
}

TEST_F(AdCallsAdverts, BannersUseTheSceneSizeAndPositionsAndARequestReplacesTheOldView) {
    configure = [](AdCalls& a) {
        a.TwoBanners = true;
        a._bannerType = 1;
        a._bannerPosition1 = "top-right";
        a._bannerPosition2 = "bottom";
    };
    up();
    ASSERT_TRUE(ads->bannerView1 && ads->bannerView2);
    EXPECT_EQ(ads->bannerView1->size(), AdSize::SmartBanner());
    EXPECT_EQ(ads->bannerView1->position(), AdPosition::TopRight);
    EXPECT_EQ(ads->bannerView2->position(), AdPosition::Bottom);
    EXPECT_TRUE(ads->bannerView2->visible());
    // Keeps hold of the first view, since ShowBanner() puts a new one in bannerView1.
    auto old = ads->bannerView1;
    ads->ShowBanner();
    EXPECT_TRUE(old->isDestroyed()) << "the replaced view leaves the screen";
    seconds(0.6);
    EXPECT_TRUE(ads->bannerView1->visible());
    // Both pointers stay set after this call and only the views behind them are destroyed, which
    // is why they can still be asked.
    ads->RemoveBanner();
    EXPECT_TRUE(ads->bannerView1->isDestroyed());
    EXPECT_TRUE(ads->bannerView2->isDestroyed());
}

TEST_F(AdCallsAdverts, TheAppOpenAdvertShowsWhenReadyElseALoadStarts) {
    primary->simulation().set("appopen", AdOutcome::NoFill);
    up();
    EXPECT_TRUE(engine.log().hasPart("app open ad failed to load an ad with error : "));
    ads->ShowAppOpenAd();
    EXPECT_TRUE(logged("App open ad is not ready yet."));
    EXPECT_EQ(advert(), nullptr);
    // ShowAppOpenAd() has already asked for a new load by now, and this outcome still decides its
    // answer.
    primary->simulation().set("appopen", AdOutcome::Fill);
    seconds(0.6);
    EXPECT_TRUE(ads->IsAppOpenAdAvailable());
    EXPECT_EQ(advert(), nullptr) << "a load completing shows nothing by itself";
    ads->ShowAppOpenAd();
    EXPECT_TRUE(logged("Showing app open ad."));
    ASSERT_NE(advert(), nullptr);
    advert()->close();
    EXPECT_TRUE(logged("App open ad full screen content closed."));
    // The preload, the show that found nothing ready and the close each requested one.
    EXPECT_EQ(count("Loading the app open ad."), 3u);
}

TEST_F(AdCallsAdverts, TheAdInspectorAndThePrivacyOptions) {
    up();
    ads->OpenAdInspector();
    EXPECT_TRUE(logged("Opening ad Inspector."));
    EXPECT_TRUE(logged("Ad Inspector opened successfully."));
    EXPECT_TRUE(primary->adInspectorOpen());
    ads->OpenPrivacyOptions();
    EXPECT_TRUE(primary->consent().formOpen());
    // Answering with false still ends in the success message: the answer given is not treated as
    // an error.
    primary->consent().answerForm(false);
    EXPECT_TRUE(logged("Privacy form opened successfully."));
}
