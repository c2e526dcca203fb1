// The ad manager's start-up: consent, both networks, the 5 s retry, preloading and the signals to
// the start-up scene.
#include "game/ads/AdCallsFixture.h"

using namespace mp;
using namespace mp::test;

namespace {
// There is no shared start-up helper, because the moments between the steps are what these tests
// look at.
struct AdCallsStartup : AdCallsFixture, ::testing::Test {};
}  // namespace

TEST_F(AdCallsStartup, OnlineItInitialisesBothNetworksAndPreloadsInTwoSteps) {
    startScene();
    frames(1);  // the scene starts
    EXPECT_TRUE(logged("Gathering consent for the primary ad network."));
    EXPECT_FALSE(logged("Initializing the primary ad network.")) << "a first run knows no consent status yet";
    EXPECT_TRUE(primary->raiseAdEventsOnMainThread());
    EXPECT_EQ(primary->GetRequestConfiguration().testDeviceIds, (std::vector<std::string>{"SIMULATOR", ""}));
    // Consent and initialisation each take one such wait, so after this one the first is done and
    // the second is still under way.
    seconds(0.6);
    EXPECT_TRUE(logged("Primary ad network consent updated: NotRequired"));
    EXPECT_TRUE(logged("Initializing the primary ad network."));
    // The text reads "false" while initialisation runs, "true" once it has succeeded and "unset"
    // after a failed attempt.
    EXPECT_EQ(ads->isInitializedText, "false");
    seconds(0.6);
    EXPECT_TRUE(logged("Primary ad network initialization complete."));
    EXPECT_EQ(ads->isInitializedText, "true");
    EXPECT_EQ(LoadingProbe::openAd, 1);
    EXPECT_TRUE(logged("Secondary ad network: OnInitializationComplete"));
    // The first preloading step: rewarded and app-open adverts are requested right after
    // initialisation, the interstitial and the banners only 7 s later.
    frames(2);
    EXPECT_TRUE(logged("Loading the rewarded ad."));
    EXPECT_TRUE(logged("Loading the app open ad."));
    EXPECT_FALSE(logged("Loading the interstitial ad1."));
    seconds(7.0);
    EXPECT_TRUE(logged("Loading the interstitial ad1."));
    EXPECT_TRUE(logged("Banner Ad 1 Req"));
    EXPECT_TRUE(logged("Big Banner Ad Req"));
    EXPECT_FALSE(logged("Banner Ad 2 Req")) << "TwoBanners is clear";
    seconds(0.6);
    EXPECT_TRUE(ads->isRewardedAdLoaded);
    EXPECT_TRUE(ads->isBigBannerLoaded);
    EXPECT_TRUE(ads->IsAppOpenAdAvailable());
    ASSERT_TRUE(ads->bannerView1);
    EXPECT_TRUE(ads->bannerView1->visible());
    EXPECT_FALSE(ads->BigBannerView->visible()) << "the big banner hides after each load";
    EXPECT_EQ(secondary->gameId(), "1234567");
}

TEST_F(AdCallsStartup, OfflineItMovesOnAndRetriesEveryFiveSecondsOfRealTime) {
    platform->setOffline(true);
    startScene();
    frames(1);
    // The start-up scene is released in the first frame instead of waiting for a network.
    EXPECT_EQ(LoadingProbe::withoutOpenAd, 1);
    EXPECT_TRUE(ads->initializedCalled);
    EXPECT_FALSE(logged("Gathering consent for the primary ad network."));
    engine.time().timeScale = 0.0f;  // a paused game: the retry counts real time
    // 4.9 s and then 0.2 s more bracket the 5 s mark, so a retry that came early or followed the
    // stopped game time would show.
    seconds(4.9);
    EXPECT_FALSE(logged("Initializing the primary ad network."));
    seconds(0.2);
    EXPECT_TRUE(logged("Initializing the primary ad network."));
    // Set while the retry was waiting, the flag is clear again once the retry has run.
    EXPECT_FALSE(ads->initializedCalled);
    seconds(0.6);
    EXPECT_TRUE(logged("Primary ad network initialization failed."));
    EXPECT_EQ(ads->isInitializedText, "unset");
    platform->setOffline(false);
    // The attempt made at about 5 s had failed by 5.7 s, so the next one starts before 10.7 s, and
    // 0.6 s more lets it answer.
    seconds(5.0);
    seconds(0.6);
    EXPECT_TRUE(logged("Primary ad network initialization complete."));
    EXPECT_EQ(LoadingProbe::openAd, 1);
    EXPECT_FALSE(logged("Gathering consent for the primary ad network.")) << "a retry gathers no consent";
}

TEST_F(AdCallsStartup, AConsentFromAnEarlierRunStartsTheNetworksBeforeTheRefresh) {
    // Must come before the scene starts: the manager looks at the known status in its first frame
    // and initialises without waiting for the refresh.
    primary->consent().simulateObtained();
    startScene();
    frames(1);
    EXPECT_TRUE(logged("Initializing the primary ad network."));
    seconds(1.0);
    EXPECT_TRUE(logged("Primary ad network consent updated: Obtained"));
    EXPECT_EQ(count("Initializing the primary ad network."), 1u) << "the refresh finds it under way";
}

TEST_F(AdCallsStartup, TwoRetriesCloseTogetherInitialiseOnce) {
    primary->simulation().set("init", AdOutcome::Fail);
    startScene();
    frames(1);
    seconds(0.6);  // the first attempt fails and starts a retry
    // Puts a retry of the test's own beside those the manager starts itself.
    ads->startRoutine(ads->InitializeWithTimeDelay());
    frames(1);
    seconds(5.0);
    // One line belongs to the start-up attempt, which leaves a single one for the retries.
    EXPECT_EQ(count("Initializing the primary ad network."), 2u);
}

TEST_F(AdCallsStartup, ASecondManagerGoesAndTheFirstKeepsItsState) {
    startScene();
    seconds(1.0);
    AdCalls* first = ads;
    ASSERT_EQ(AdCalls::instance, first);
    // Only the newcomer gets this id, so finding it on the first manager would mean its settings
    // had been overwritten.
    configure = [](AdCalls& a) { a.gameId = "another"; };
    // The scene builds another manager, but the fixture fills ads only when it is null, so ads
    // still points at the first one.
    ASSERT_TRUE(engine.loadSceneNow("Start"));
    // Gives the second manager a frame in which to go before the objects are counted.
    frames(1);
    EXPECT_EQ(AdCalls::instance, first);
    EXPECT_EQ(engine.findObjectsOfType<AdCalls>().size(), 1u);
    EXPECT_EQ(first->gameId, "1234567");
    EXPECT_EQ(first->isInitializedText, "true");
    // This scene has no manager of its own, so the instance can only be the one carried over.
    ASSERT_TRUE(engine.loadSceneNow("Other"));
    EXPECT_EQ(AdCalls::instance, first) << "it survives scene changes";
}

TEST_F(AdCallsStartup, TestAdsSwapsThePrimaryUnitsOnly) {
    // Runs after the fixture has filled in its own unit ids, so the test ids checked below must
    // have replaced them at start.
    configure = [](AdCalls& a) { a.TestAds = true; };
    startScene();
    frames(1);
    EXPECT_EQ(ads->interstitialId, PrimaryAds::kTestInterstitialId);
    EXPECT_EQ(ads->bannerId1, PrimaryAds::kTestBannerId);
    EXPECT_EQ(ads->bannerId2, PrimaryAds::kTestBannerId);
    EXPECT_EQ(ads->bigBannerId, PrimaryAds::kTestBannerId);
    EXPECT_EQ(ads->rewardedId, PrimaryAds::kTestRewardedId);
    EXPECT_EQ(ads->appOpenId, PrimaryAds::kTestAppOpenId);
    // The secondary network keeps its placement names and is put into test mode when it is
    // initialised.
    EXPECT_EQ(ads->myIntPlacementId, "Interstitial_Android");
    seconds(0.6);
    EXPECT_TRUE(secondary->testMode());
}

TEST_F(AdCallsStartup, RequiredConsentHoldsTheNetworksUntilTheFormIsAnswered) {
    primary->consent().simulateRequired(true);
    startScene();
    frames(1);
    EXPECT_FALSE(logged("Initializing the primary ad network."));
    // The refresh ends and opens the form, but time alone does not let initialisation begin.
    seconds(1.0);
    EXPECT_TRUE(primary->consent().formOpen());
    EXPECT_FALSE(logged("Initializing the primary ad network."));
    // Both the consent update and the initialisation follow inside this call, with no frame
    // between.
    primary->consent().answerForm(true);
    EXPECT_TRUE(logged("Primary ad network consent updated: Obtained"));
    EXPECT_TRUE(logged("Initializing the primary ad network."));
}

TEST_F(AdCallsStartup, AConsentErrorIsLoggedAndShownInThePopup) {
    configure = [this](AdCalls& a) {
        // Created while the scene is being built and parented to the manager, which gives the path
        // looked up below.
        GameObject& popup = engine.createObject("Popup", &a.gameObject());
        a._consentController->errorPopup = &popup;
    };
    primary->consent().simulateRequired(true);
    startScene();
    GameObject* popup = engine.findByPath("/AdManager/Popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->activeSelf()) << "hidden when its scene starts";
    frames(1);
    // Goes offline only after the first frame. A manager that starts offline skips consent
    // altogether, and no error would be raised.
    platform->setOffline(true);  // the consent refresh cannot reach the network
    seconds(0.6);
    EXPECT_TRUE(engine.log().hasPart("Failed to gather consent with error: consent information could not be refreshed"));
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_FALSE(logged("Initializing the primary ad network.")) << "ads may not be requested";
}

TEST_F(AdCallsStartup, NoLoadingComponentDropsTheSignal) {
    // Replaces the fixture's scene, so there is no probe, no unit ids are filled in and configure
    // is not called; ads has to be set here.
    scenes->scenes["Start"] = [this](Engine& e) {
        GameObject& go = e.createObject("AdManager");
        ads = &go.addComponent<AdCalls>();
        ads->_consentController = &go.addComponent<ConsentGatherer>();
    };
    startScene();
    frames(1);
    seconds(1.2);
    // The message names LoadingProbe because the fixture set loadingTypeName to it.
    EXPECT_TRUE(logged("AdCalls: no LoadingProbe component in this scene; StartOpenAd not called"));
    // A signal with no receiver does not hold up initialisation.
    EXPECT_EQ(ads->isInitializedText, "true");
}
