/*
 * Checks the static calls by which the game reports events and asks for ads. Events go from
 * Analytics to the AnalyticsSdk service and into a file, which the tests read back through
 * AnalyticsReport. Ad requests go from NuvoAdHandler to whatever AdManagerCalls::instance points
 * at, here a fake that records the calls, while consent goes to the secondary network's service.
 * The flags and the instance pointer are static, so the fixture resets them before each of its
 * tests. The cases also cover repeated calls, a missing ad manager and a missing SDK.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/EngineFixture.h"
#include "game/gameplay/GameplayFixture.h"
#include "game/state/Analytics.h"
#include "game/state/GameConstants.h"
#include "game/state/NuvoAdHandler.h"
#include "sdk/ads_secondary/SecondaryAds.h"
#include "sdk/analytics/AnalyticsReport.h"

using namespace mp;
using namespace mp::test;
namespace fs = std::filesystem;

namespace {

// The interface requires both callbacks. They stay empty because the test asks the service itself
// whether it has started.
struct NoInitListener : SecondaryInitializationListener {
    void OnInitializationComplete() override {}
    void OnInitializationFailed(SecondaryInitializationError, const std::string&) override {}
};

struct Facades : EngineFixture, ::testing::Test {
    fs::path dir;
    AnalyticsSdk* sdk = nullptr;
    // Not installed by default: a test that wants an ad manager points AdManagerCalls::instance at
    // it.
    FakeAdManager ads;

    Facades() {
        GameConstants::resetForTests();
        AdManagerCalls::instance = nullptr;
        // Process id and test name make the folder unique, so tests running side by side do not
        // share a database. Anything left there is removed before the SDK is created.
        dir = fs::temp_directory_path() / ("mp-facades-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        sdk = &engine.emplaceService<AnalyticsSdk>(engine.log(), dir.string());
        // Gives the engine a scene it can load by name, which the exit event needs for its text.
        auto scenes = std::make_shared<LambdaSceneSource>();
        scenes->scenes["MainMenu"] = [](Engine& e) { e.createObject("Menu"); };
        engine.setSceneSource(scenes);
    }
    ~Facades() override {
        // The destructor body runs before the members go, so the static pointer is cleared while
        // the fake still exists.
        AdManagerCalls::instance = nullptr;
        // With an error code remove_all reports failure without throwing, which suits a
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // What reached the database, in canonical form.
    std::vector<std::string> stored() {
        // Reads the file and not the SDK's own list, so it proves that events are written while
        // the SDK is still running.
        std::vector<AnalyticsEvent> events;
        std::string error;
        EXPECT_TRUE(AnalyticsReport::load((dir / AnalyticsSdk::kFileName).string(), events, error)) << error;
        std::vector<std::string> out;
        for (auto& e : events) out.push_back(e.canonical());
        return out;
    }
};

}  // namespace

TEST_F(Facades, LevelEventsCarryTheirFixedIdentifiers) {
    Analytics::LogLevelStart(engine, 3);
    Analytics::LogLevelComplete(engine, 4);
    Analytics::LogLevelFail(engine, 4);
    Analytics::LogEvent(engine, "GameExitted", "MainMenu", 1);
    Analytics::rewardedVideoFailed(engine, "GamePlay", 2);
    Analytics::rewardGivenToUser(engine, "GamePlay", 5);
    Analytics::GameOver(engine);
    // Start, complete and fail each write a progression record and a design record, and the other
    // four calls write one each: 3 x 2 + 4 = 10 rows, in the order of the calls.
    EXPECT_EQ(stored(), (std::vector<std::string>{
                            "progression start LevelStart Level 3",
                            "design LevelStart:levelNumber:1",
                            "progression complete LevelComplete Level 4",
                            "design LevelComplete:levelNumber:4",
                            "progression fail LevelFail Level 4",
                            "design LevelFail:levelNumber:4",
                            "design GameExitted:MainMenu:1",
                            "ad failedshow rewardedvideo GamePlay 2",
                            "ad rewardreceived rewardedvideo GamePlay 5",
                            "session end",
                        }));
}

TEST_F(Facades, DesignValuesAreWrittenInTheirShortestForm) {
    struct Case {
        float value;
        const char* text;
    };
    // No padding zeros and no exponent: 4 is not "4.000000", and 0.1f does not show the digits of
    // its binary value.
    for (Case c : {Case{4, "4"}, Case{1, "1"}, Case{0, "0"}, Case{-2, "-2"}, Case{1.5f, "1.5"}, Case{0.1f, "0.1"},
                   Case{250000, "250000"}})
        EXPECT_EQ(Analytics::formatValue(c.value), c.text) << c.value;
}

TEST_F(Facades, ConsentAndAnalyticsStartOnlyOncePerRun) {
    Analytics::LogLevelStart(engine, 1);  // before any initialisation: passed on as it is
    NuvoAdHandler::initializeSDK(engine, false);
    NuvoAdHandler::initializeSDK(engine, true);  // the user accepts later: ignored
    EXPECT_TRUE(GameConstants::firstTimeCheck);
    EXPECT_TRUE(sdk->isInitialized());
    EXPECT_EQ(engine.log().count("NuvoAdHandler: consent for the secondary network: gdpr.consent = false"), 1u);
    EXPECT_FALSE(engine.log().hasPart("gdpr.consent = true"));
    EXPECT_EQ(engine.log().count("Analytics: initialised, session " + sdk->sessionId()), 1u);
    // Both events come from the single LogLevelStart call. Neither initialisation adds one, and
    // the first stays marked as sent before the start.
    ASSERT_EQ(sdk->events().size(), 2u);
    EXPECT_FALSE(sdk->events()[0].initialised);
}

TEST_F(Facades, TheConsentReachesTheSecondaryNetworkAsItsGdprRecord) {
    auto& secondary = engine.emplaceService<SecondaryAds>(engine);
    // Consent is given before the network is initialised, so it has to be kept until then. The
    // later acceptance must not replace it.
    NuvoAdHandler::initializeSDK(engine, false);
    NuvoAdHandler::initializeSDK(engine, true);
    auto listener = std::make_shared<NoInitListener>();
    secondary.Initialize("1234567", true, listener);
    // Initialisation is given time to finish; the record is looked up after that.
    seconds(1.0);
    ASSERT_TRUE(secondary.isInitialized());
    const SecondaryMetaData* gdpr = secondary.appliedMetaData("gdpr");
    ASSERT_NE(gdpr, nullptr) << "a consent given before the network started is applied when it does";
    // The fallback is true, so a missing value would fail here and not pass for a refusal.
    EXPECT_FALSE(gdpr->getBool("consent", true));
}

TEST_F(Facades, QuittingReportsTheExitFromTheActiveScene) {
    ASSERT_TRUE(engine.loadSceneNow("MainMenu"));
    NuvoAdHandler::RunOnStart(engine);
    NuvoAdHandler::RunOnStart(engine);  // registered once, however often asked
    frames(2);
    // Registering twice and quitting twice could each double the event. Exactly one is expected,
    // named after the scene that was loaded.
    engine.quit();
    engine.quit();
    EXPECT_EQ(stored(), std::vector<std::string>{"design GameExitted:MainMenu:1"});
}

TEST_F(Facades, EachTriggerPointForwardsToTheAdManager) {
    AdManagerCalls::instance = &ads;
    NuvoAdHandler::showPlayButtonInterstitial(engine);
    NuvoAdHandler::showExitInterstitial(engine);
    NuvoAdHandler::showSuccessInterstitial(engine);
    NuvoAdHandler::showFailureInterstitial(engine);
    NuvoAdHandler::showPauseInterstitial(engine);
    NuvoAdHandler::showPauseInterstitial(engine);  // no cap: every request goes through
    NuvoAdHandler::hideBanner(engine);
    NuvoAdHandler::ShowOpenAd(engine);
    NuvoAdHandler::showMREC(engine);
    NuvoAdHandler::hideMREC(engine);
    NuvoAdHandler::showBanner(engine);
    NuvoAdHandler::loadRewaredVideo(engine);
    NuvoAdHandler::showRewardedVideo(engine);
    // Thirteen calls leave ten records. showBanner, loadRewaredVideo and showRewardedVideo reach
    // nothing, and they log nothing either.
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"showInterstitial", "showInterstitial", "showInterstitial",
                                                   "showInterstitial", "showInterstitial", "showInterstitial",
                                                   "RemoveBanner", "ShowAppOpenAd", "showBigBanner", "hideBigBanner"}));
    EXPECT_EQ(engine.log().size(), 0u);
}

TEST_F(Facades, WithoutAnAdManagerEachCallLogsOneLineAndReturns) {
    // The fixture has set the instance to null, so each forwarding call must test it before use.
    NuvoAdHandler::showSuccessInterstitial(engine);
    NuvoAdHandler::ShowOpenAd(engine);
    NuvoAdHandler::showBanner(engine);  // does nothing at all, ad manager or not
    EXPECT_EQ(engine.log().size(), 2u);
    EXPECT_TRUE(engine.log().has("NuvoAdHandler.showSuccessInterstitial: no ad manager"));
    EXPECT_TRUE(engine.log().has("NuvoAdHandler.ShowOpenAd: no ad manager"));
}

TEST(FacadesWithoutSdk, AnEngineWithoutTheSdkSaysSoAndGoesOn) {
    // No AnalyticsSdk service is added to this engine, so the call has to notice that, log it and
    // return.
    EngineFixture f;
    Analytics::LogLevelFail(f.engine, 2);
    EXPECT_TRUE(f.engine.log().hasPart("no analytics SDK"));
}
