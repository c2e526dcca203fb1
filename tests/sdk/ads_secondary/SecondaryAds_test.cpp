/*
 * Checks which listener calls the secondary ad network makes, and in what order. Recorder turns
 * each callback into one line of text, and the tests compare the whole list, so an extra, missing
 * or misplaced call fails. Most tests call init() first, then load, wait 0.6 s for the answer, and
 * show. Clearing the list between steps keeps earlier answers out of the next comparison.
 */
#include <gtest/gtest.h>

#include "sdk/ads_primary/AdsFixture.h"
#include "sdk/ads_primary/FullScreenAdView.h"
#include "sdk/ads_primary/OverlayUi.h"

using namespace mp;
using namespace mp::test;

namespace {

// Writes down every callback in the order it came.
struct Recorder : SecondaryInitializationListener, SecondaryLoadListener, SecondaryShowListener {
    // One list for all three listener kinds, so the order between load and show callbacks is kept
    // too.
    std::vector<std::string> heard;
    void OnInitializationComplete() override { heard.push_back("init complete"); }
    // The message text is dropped here and in the other failure callbacks; only the error's name
    // is compared, so wording can change without breaking tests.
    void OnInitializationFailed(SecondaryInitializationError e, const std::string&) override {
        heard.push_back(std::string("init failed ") + secondaryErrorName(e));
    }
    void OnAdLoaded(const std::string& p) override { heard.push_back("loaded " + p); }
    void OnAdFailedToLoad(const std::string& p, SecondaryLoadError e, const std::string&) override {
        heard.push_back("load failed " + p + " " + secondaryErrorName(e));
    }
    void OnShowFailure(const std::string& p, SecondaryShowError e, const std::string&) override {
        heard.push_back("show failed " + p + " " + secondaryErrorName(e));
    }
    void OnShowStart(const std::string& p) override { heard.push_back("start " + p); }
    void OnShowClick(const std::string& p) override { heard.push_back("click " + p); }
    void OnShowComplete(const std::string& p, ShowCompletionState s) override {
        heard.push_back("complete " + p + " " + completionStateName(s));
    }
};

struct SecondaryAdsTest : AdsFixture, ::testing::Test {
    // The test holds the listener, which the network does not keep alive; resetting this pointer
    // makes the listener go away.
    std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();
    // Leaves "init complete" in the recorder, so a test that compares the full list later has to
    // clear it first.
    void init() {
        secondary->Initialize("1234567", true, rec);
        seconds(0.6);
    }
};

}  // namespace

TEST_F(SecondaryAdsTest, InitialisesWithAGameIdentifierOrSaysWhyNot) {
    EXPECT_FALSE(secondary->isInitialized());
    init();
    EXPECT_TRUE(secondary->isInitialized());
    EXPECT_TRUE(secondary->testMode());
    EXPECT_EQ(rec->heard, (std::vector<std::string>{"init complete"}));

    // A separate fixture is needed because this test's own network is already initialised by now.
    AdsFixture offline;
    auto r2 = std::make_shared<Recorder>();
    offline.platform->setOffline(true);
    offline.secondary->Initialize("1234567", false, r2);
    offline.secondary->Initialize("", false, r2);  // joins the attempt under way
    offline.seconds(0.6);
    // Both calls passed the same recorder and share one attempt, so its single failure is heard
    // twice.
    EXPECT_EQ(r2->heard, (std::vector<std::string>{"init failed INVALID_ARGUMENT", "init failed INVALID_ARGUMENT"}));
    EXPECT_FALSE(offline.secondary->isInitialized());
}

TEST_F(SecondaryAdsTest, LoadsFillFindNoFillOrFail) {
    init();
    struct Case {
        const char* placement;
        AdOutcome outcome;
        bool offline;
        const char* heard;
    } cases[] = {
        {"Interstitial_Android", AdOutcome::Fill, false, "loaded Interstitial_Android"},
        {"Interstitial_Android", AdOutcome::NoFill, false, "load failed Interstitial_Android NO_FILL"},
        {"Rewarded_Android", AdOutcome::Fail, false, "load failed Rewarded_Android INTERNAL_ERROR"},
        {"Rewarded_Android", AdOutcome::Fill, true, "load failed Rewarded_Android INTERNAL_ERROR"},
        {"Rewarded_Android", AdOutcome::Fill, false, "loaded Rewarded_Android"},
    };
    // The offline row is set to Fill and still fails with INTERNAL_ERROR: a missing connection
    // wins over the configured outcome.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heard);
        // Removes "init complete" before the first row and the previous answer before each later
        // one.
        rec->heard.clear();
        // Outcomes are set by format while loads name a placement, so the placement has to be
        // mapped first; otherwise the setting would go to the wrong format.
        const std::string format = SecondaryAds::isRewardedPlacement(c.placement) ? "rewarded" : "interstitial";
        secondary->simulation().set(format, c.outcome);
        platform->setOffline(c.offline);
        secondary->Load(c.placement, rec);
        seconds(0.6);
        EXPECT_EQ(rec->heard, (std::vector<std::string>{c.heard}));
        secondary->simulation().set(format, AdOutcome::Fill);
        platform->setOffline(false);
    }
}

TEST_F(SecondaryAdsTest, ARewardedShowCompletesWhenWatchedAndIsSkippedWhenClosedEarly) {
    init();
    secondary->Load("Rewarded_Android", rec);
    seconds(0.6);
    rec->heard.clear();
    secondary->Show("Rewarded_Android", rec);
    // The view exists as soon as Show() returns, with no frame in between. The calls below
    // dereference it, so the test stops here if it is missing.
    ASSERT_NE(FullScreenAdView::current(engine), nullptr);
    EXPECT_TRUE(FullScreenAdView::current(engine)->rewarded());
    // Jumps to the end of the countdown instead of waiting for it, which makes the following
    // close() count as COMPLETED.
    FullScreenAdView::current(engine)->watchToEnd();
    FullScreenAdView::current(engine)->close();
    // Gives callbacks a frame to be delivered before the list is compared.
    frames(1);
    EXPECT_EQ(rec->heard, (std::vector<std::string>{"start Rewarded_Android", "complete Rewarded_Android COMPLETED"}));

    rec->heard.clear();
    secondary->Show("Rewarded_Android", rec);  // shown once per load
    frames(1);
    EXPECT_EQ(rec->heard, (std::vector<std::string>{"show failed Rewarded_Android NOT_READY"}));

    rec->heard.clear();
    // A new load makes the placement showable again after the NOT_READY answer.
    secondary->Load("Rewarded_Android", rec);
    seconds(0.6);
    secondary->Show("Rewarded_Android", rec);
    // Closing after one second, before the advert has run out, gives SKIPPED for a rewarded
    // placement.
    seconds(1.0);
    FullScreenAdView::current(engine)->close();
    frames(1);
    EXPECT_EQ(rec->heard, (std::vector<std::string>{"loaded Rewarded_Android", "start Rewarded_Android",
                                                    "complete Rewarded_Android SKIPPED"}));
}

TEST_F(SecondaryAdsTest, TappingTheAdvertItselfIsHeardAsAClickAndKeepsItOpen) {
    init();
    secondary->Load("Interstitial_Android", rec);
    seconds(0.6);
    rec->heard.clear();
    secondary->Show("Interstitial_Android", rec);
    FullScreenAdView* view = FullScreenAdView::current(engine);
    ASSERT_NE(view, nullptr);
    // The advert's card is the tap target; the close button sits beside it.
    OverlayButton* card = nullptr;
    // The card is found by its object name, so renaming that object leaves the pointer null and
    // stops the test at the assertion.
    for (OverlayButton* b : engine.findObjectsOfType<OverlayButton>())
        if (b->gameObject().name == "Card") card = b;
    ASSERT_NE(card, nullptr);
    // A press and release on the card make the first click and view->click() the second, which is
    // why the list below holds two.
    card->pointerDown();
    card->pointerUp(true);
    view->click();
    frames(1);
    EXPECT_EQ(FullScreenAdView::current(engine), view) << "a click does not close the advert";
    view->close();
    view->click();  // closed: nothing more is heard
    frames(1);
    // Unlike a rewarded advert, an interstitial closed without being watched to its end still
    // reports COMPLETED.
    EXPECT_EQ(rec->heard, (std::vector<std::string>{"start Interstitial_Android", "click Interstitial_Android",
                                                    "click Interstitial_Android",
                                                    "complete Interstitial_Android COMPLETED"}));
}

TEST_F(SecondaryAdsTest, ConsentSetBeforeStartIsAppliedWhenTheNetworkStarts) {
    SecondaryMetaData gdpr("gdpr");
    gdpr.Set("consent", false);
    secondary->SetMetaData(gdpr);
    EXPECT_EQ(secondary->appliedMetaData("gdpr"), nullptr) << "held back until the network starts";
    init();
    ASSERT_NE(secondary->appliedMetaData("gdpr"), nullptr);
    // The fallback is the opposite of the wanted value, so a missing key cannot pass as a stored
    // one. The check after the second SetMetaData() turns it round for the same reason.
    EXPECT_FALSE(secondary->appliedMetaData("gdpr")->getBool("consent", true));
    EXPECT_TRUE(engine.log().has("Secondary ad network: metadata gdpr applied (consent = false)"));

    gdpr.Set("consent", true);
    secondary->SetMetaData(gdpr);  // after the start: at once
    EXPECT_TRUE(secondary->appliedMetaData("gdpr")->getBool("consent", false));
}

TEST_F(SecondaryAdsTest, AListenerThatIsGoneHearsNothing) {
    init();
    secondary->Load("Interstitial_Android", rec);
    // Drops the last reference while the load is still waiting for its answer.
    rec.reset();
    seconds(0.6);  // no crash: the weak listener has expired
    // The answer is used up even though nobody hears it, so it does not stay in the queue.
    EXPECT_EQ(secondary->pendingAnswers(), 0u);
}
