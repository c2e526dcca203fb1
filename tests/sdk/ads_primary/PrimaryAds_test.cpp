/*
 * Drives the primary ad network's simulation on the fixture's clock: a test makes a request, moves
 * time on with seconds() or frames(), then checks what the callbacks wrote into its locals.
 * Full-screen formats answer a load with either an advert or an error, while a banner answers
 * through handlers set on its view. A shown full-screen advert is reached through
 * FullScreenAdView::current(engine), which is null when none is up. The settings test at the end
 * builds its own fixtures from JSON text, since it checks what happens during construction.
 */
#include <gtest/gtest.h>

#include "sdk/ads_primary/AdsFixture.h"
#include "sdk/ads_primary/ConsentInformation.h"
#include "sdk/ads_primary/FullScreenAdView.h"

using namespace mp;
using namespace mp::test;

namespace {

// GoogleTest builds a new object for each TEST_F, so simulation settings, log and clock start
// afresh in every test.
struct PrimaryAdsTest : AdsFixture, ::testing::Test {};

// One row of the load table. Being offline wins over the configured outcome: the rows with Fill
// and offline expect code 2, not a filled advert.
struct LoadCase {
    const char* format;
    AdOutcome outcome;
    bool offline;
    int wantCode;  // -1: filled
};

}  // namespace

TEST_F(PrimaryAdsTest, InitialisationAnswersAfterItsLatencyOnlyWithANetwork) {
    int answers = 0;
    bool gotStatus = false;
    primary->Initialize([&](const InitializationStatus* s) {
        ++answers;
        gotStatus = s != nullptr;
    });
    // The two waits bracket the latency: nothing after 0.4 s, an answer by 0.6 s in total. Other
    // tests wait 0.6 s for the same reason, so a longer default latency would break them too.
    seconds(0.4);
    EXPECT_EQ(answers, 0) << "answers take the simulated latency";
    seconds(0.2);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(gotStatus);
    EXPECT_TRUE(primary->initialized());

    AdsFixture other;  // a second run, offline
    other.platform->setOffline(true);
    // A non-null marker that is never dereferenced. Starting from nullptr, the check below would
    // also pass if the callback had not run at all.
    const InitializationStatus* seen = reinterpret_cast<const InitializationStatus*>(1);
    other.primary->Initialize([&](const InitializationStatus* s) { seen = s; });
    other.seconds(1.0);
    EXPECT_EQ(seen, nullptr) << "no network: initialisation completes without a status";
    EXPECT_FALSE(other.primary->initialized());
}

TEST_F(PrimaryAdsTest, EachFormatFillsFindsNoFillOrFailsAsSimulated) {
    const LoadCase cases[] = {
        {"interstitial", AdOutcome::Fill, false, -1}, {"interstitial", AdOutcome::NoFill, false, 3},
        {"interstitial", AdOutcome::Fail, false, 0},  {"rewarded", AdOutcome::Fill, false, -1},
        {"rewarded", AdOutcome::NoFill, false, 3},    {"rewarded", AdOutcome::Fail, false, 0},
        {"appopen", AdOutcome::Fill, false, -1},      {"appopen", AdOutcome::NoFill, false, 3},
        {"appopen", AdOutcome::Fill, true, 2},        {"banner", AdOutcome::Fill, false, -1},
        {"banner", AdOutcome::NoFill, false, 3},      {"mrec", AdOutcome::Fail, false, 0},
        {"mrec", AdOutcome::Fill, true, 2},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + AdSimulation::outcomeName(c.outcome) + (c.offline ? " offline" : ""));
        primary->simulation().set(c.format, c.outcome);
        platform->setOffline(c.offline);
        // -2 is neither a wanted error code nor the -1 for filled, so a callback that never runs
        // fails the row.
        int code = -2;
        bool filled = false;
        const std::string f = c.format;
        // Declared outside the branches so that the banner stays alive through the wait and the
        // checks; it stays null for the other formats.
        std::shared_ptr<BannerView> view;
        if (f == "interstitial")
            primary->LoadInterstitial("unit", {}, [&](auto ad, const AdError* e) { filled = ad != nullptr; code = e ? e->code : -1; });
        else if (f == "rewarded")
            primary->LoadRewarded("unit", {}, [&](auto ad, const AdError* e) { filled = ad != nullptr; code = e ? e->code : -1; });
        else if (f == "appopen")
            primary->LoadAppOpen("unit", ScreenOrientation::LandscapeLeft, {},
                                 [&](auto ad, const AdError* e) { filled = ad != nullptr; code = e ? e->code : -1; });
        else {
            view = primary->CreateBannerView("unit", f == "mrec" ? AdSize::MediumRectangle() : AdSize::Banner(),
                                             AdPosition::Bottom);
            // Both handlers are in place before LoadAd(), so no answer can come before someone
            // listens.
            view->OnBannerAdLoaded = [&] { filled = true, code = -1; };
            view->OnBannerAdLoadFailed = [&](const AdError& e) { code = e.code; };
            view->LoadAd({});
        }
        seconds(0.6);
        EXPECT_EQ(code, c.wantCode);
        // The advert pointer and the error must agree: a row wanting -1 needs an advert, and a row
        // wanting 0, 2 or 3 must have none.
        EXPECT_EQ(filled, c.wantCode == -1);
        if (view) {
            EXPECT_EQ(view->visible(), c.wantCode == -1) << "a loaded banner shows at once";
        }
        primary->simulation().set(c.format, AdOutcome::Fill);
        platform->setOffline(false);
    }
}

TEST_F(PrimaryAdsTest, ARewardedAdvertSuspendsTheGameAndRewardsOnlyAtItsEnd) {
    // The test keeps its own reference, because the advert has to outlive the load callback to be
    // shown and questioned later.
    std::shared_ptr<RewardedAd> ad;
    primary->LoadRewarded("unit", {}, [&](auto a, const AdError*) { ad = a; });
    seconds(0.6);
    ASSERT_TRUE(ad && ad->CanShowAd());
    std::vector<std::string> events;
    ad->OnAdFullScreenContentOpened = [&] { events.push_back("opened"); };
    ad->OnAdFullScreenContentClosed = [&] { events.push_back("closed"); };
    ad->Show([&](const Reward&) { events.push_back("reward"); });
    // Showing uses the advert up at once, not when it is closed.
    EXPECT_FALSE(ad->CanShowAd()) << "an advert shows once";
    ASSERT_NE(FullScreenAdView::current(engine), nullptr);
    // Read right after Show() and before any time passes, so that the later comparison can ask for
    // an exactly unchanged value.
    const double gameTime = engine.time().time;
    // 3.0 s is inside the 5 s countdown, so only "opened" may have been heard; the further 2.1 s
    // make 5.1 s, just past its end.
    seconds(3.0);
    EXPECT_TRUE(engine.time().suspended);
    EXPECT_DOUBLE_EQ(engine.time().time, gameTime) << "no game time passes behind a full-screen advert";
    EXPECT_EQ(events, (std::vector<std::string>{"opened"}));
    seconds(2.1);  // the simulated countdown is 5 s of real time
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "reward"}));
    // No frame runs between close() and the checks: the closed callback and the end of the
    // suspension both have to happen inside the call.
    FullScreenAdView::current(engine)->close();
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "reward", "closed"}));
    EXPECT_FALSE(engine.time().suspended);
    frames(1);
    EXPECT_GT(engine.time().time, gameTime);
}

// Covers the two ways to get no reward: closing after 1 s of a 5 s countdown, and showing a used
// advert again.
TEST_F(PrimaryAdsTest, ClosingARewardedAdvertEarlyEarnsNothingAndASecondShowFails) {
    std::shared_ptr<RewardedAd> ad;
    primary->LoadRewarded("unit", {}, [&](auto a, const AdError*) { ad = a; });
    seconds(0.6);
    bool rewarded = false;
    std::string failure;
    ad->OnAdFullScreenContentFailed = [&](const AdError& e) { failure = e.message; };
    ad->Show([&](const Reward&) { rewarded = true; });
    seconds(1.0);
    FullScreenAdView::current(engine)->close();
    EXPECT_FALSE(rewarded);
    // The second Show() answers through the failure handler set earlier and must not bring up a
    // new view.
    ad->Show([&](const Reward&) { rewarded = true; });
    EXPECT_NE(failure.find("already been shown"), std::string::npos) << failure;
    EXPECT_EQ(FullScreenAdView::current(engine), nullptr);
}

TEST_F(PrimaryAdsTest, ExecuteInUpdateRunsTheStepInTheNextFrame) {
    int runs = 0;
    primary->ExecuteInUpdate([&] { ++runs; });
    // Still zero here, which shows that the step is queued and not run inside the call.
    EXPECT_EQ(runs, 0);
    frames(2);  // the helper object starts, then updates
    EXPECT_EQ(runs, 1);
    // Further frames show that the step is dropped after its one run instead of repeating.
    frames(3);
    EXPECT_EQ(runs, 1);
}

TEST_F(PrimaryAdsTest, BannersRefreshTheirContentAndDestroyTakesThemOffScreen) {
    primary->simulation().bannerRefreshSeconds = 2.0f;
    auto view = primary->CreateBannerView("unit", AdSize::MediumRectangle(), AdPosition::BottomLeft);
    int loads = 0;
    view->OnBannerAdLoaded = [&] { ++loads; };
    view->LoadAd({});
    seconds(0.6);
    EXPECT_EQ(loads, 1);
    // Hidden before the refresh is due, so the second load also shows that a hidden banner goes on
    // refreshing.
    view->Hide();
    EXPECT_FALSE(view->visible());
    // This brings the clock to 3.2 s. The first load came between 0.4 and 0.6 s, so one 2 s
    // refresh has arrived, while a second cannot come before 4.4 s.
    seconds(2.6);
    EXPECT_EQ(loads, 2) << "new content arrives every refresh period";
    view->Destroy();
    // The lookup waits one frame, so the screen object need not vanish inside Destroy() itself.
    frames(1);
    for (auto* go : {engine.findByPath("/Medium rectangle (unit)")}) EXPECT_EQ(go, nullptr);
    // The view outlives its screen object and still knows its size.
    EXPECT_EQ(view->drawnSize(), glm::ivec2(300, 250));
    auto smart = primary->CreateBannerView("unit", AdSize::SmartBanner(), AdPosition::Top);
    EXPECT_EQ(smart->drawnSize(), glm::ivec2(1280, 50)) << "a smart banner spans the screen";
}

TEST_F(PrimaryAdsTest, TheAdInspectorListsEverySlotAndCloses) {
    std::string error = "none yet";
    // The inspector needs an initialised network; before that the callback gets an error straight
    // away.
    primary->OpenAdInspector([&](const AdError* e) { error = e ? e->message : ""; });
    EXPECT_NE(error.find("not initialised"), std::string::npos);
    // A null callback is allowed when the caller does not care about the answer.
    primary->Initialize(nullptr);
    std::shared_ptr<InterstitialAd> held;
    primary->LoadInterstitial("unit-i", {}, [&](auto ad, const AdError*) { held = ad; });
    // Initialisation and load were requested at the same moment, so one wait covers both.
    seconds(0.6);
    primary->OpenAdInspector([&](const AdError* e) { error = e ? e->message : ""; });
    // The variable still held the first call's message, so an empty text proves that the callback
    // ran again, this time with no error.
    EXPECT_EQ(error, "");
    EXPECT_TRUE(primary->adInspectorOpen());
    auto lines = primary->inspectorLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Interstitial  unit-i"), std::string::npos) << lines[0];
    primary->closeAdInspector();
    EXPECT_FALSE(primary->adInspectorOpen());
}

TEST(PrimaryAdsSettings, AMissingOrBadAdsSectionIsOneErrorLineAndDefaults) {
    AdsFixture noSection(R"({"links": {}})");
    size_t errors = 0;
    // Counts over the whole log since construction, so a second complaint about the same missing
    // section would fail the test.
    for (auto& l : noSection.engine.log().lines())
        if (l.level == Log::Level::Error) ++errors;
    EXPECT_EQ(errors, 1u);
    EXPECT_TRUE(noSection.engine.log().hasPart("\"ads.primary\" is missing"));
    EXPECT_EQ(noSection.primary->simulation().outcome("interstitial"), AdOutcome::Fill);

    // One bad value costs only that value: "sometimes" falls back to Fill with a message, while
    // the latency of 1.5 from the same section is still taken.
    AdsFixture bad(R"({"ads": {"primary": {"interstitial": "sometimes", "latency": 1.5}, "secondary": {}}})");
    EXPECT_TRUE(bad.engine.log().hasPart("\"ads.primary.interstitial\""));
    EXPECT_EQ(bad.primary->simulation().outcome("interstitial"), AdOutcome::Fill);
    EXPECT_FLOAT_EQ(bad.primary->simulation().latency, 1.5f);
}
