// The rewarded flow: primary first, then the secondary placement; each request hears one answer.
#include "game/ads/AdCallsFixture.h"

using namespace mp;
using namespace mp::test;

namespace {
struct AdCallsRewarded : AdCallsFixture, ::testing::Test {
    int successes = 0, failures = 0;
    // Both callbacks only count, so a test can tell a missing answer from a repeated one.
    void request() {
        ads->ShowRewardedAd([this] { ++successes; }, [this] { ++failures; });
    }
    void up() {
        startScene();
        frames(1);
        // Covers consent and initialisation. The frames after it let the rewarded load go out and
        // the last wait lets it answer; the 7 s step is not needed here.
        seconds(1.3);
        frames(2);
        seconds(0.6);
    }
};
}  // namespace

TEST_F(AdCallsRewarded, WithNoNetworkTheRequestFailsAtOnceAndALoadStarts) {
    platform->setOffline(true);
    startScene();
    frames(1);
    request();
    EXPECT_TRUE(logged("Adcall Show Rewarded Video Called"));
    // No frame has run since request(), so the failure is delivered inside the call.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_TRUE(logged("Loading the rewarded ad."));
    // Spans several of the manager's 5 s retries, none of which may answer the old request again.
    seconds(20.0);
    EXPECT_EQ(failures, 1) << "one answer per request";
}

TEST_F(AdCallsRewarded, APrimaryAdvertWatchedToItsEndRewardsOnceAndTheNextOneLoads) {
    up();
    ASSERT_TRUE(ads->isRewardedAdLoaded);
    request();
    ASSERT_NE(advert(), nullptr);
    // Already true before anything is watched, so it tells the kind of advert and not that a
    // reward was earned.
    EXPECT_TRUE(advert()->rewarded());
    // The reward comes while the advert is still open; closing it afterwards must add neither a
    // second success nor a failure.
    seconds(5.1);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(logged("Rewarded Ad Reward Given"));
    advert()->close();
    EXPECT_TRUE(logged("Rewarded ad full screen content closed."));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(count("Loading the rewarded ad."), 2u);
}

TEST_F(AdCallsRewarded, ClosedEarlyTheCallerHearsAFailure) {
    up();
    request();
    // Well short of the 5.1 s that earns the reward in the test above.
    seconds(1.0);
    advert()->close();
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 1);
}

TEST_F(AdCallsRewarded, ARequestWhileTheReplacementLoadsTimesOutIntoAFailure) {
    // Each answer now takes 3 s: consent and initialisation end by 6.2 s, and the rewarded load
    // needs the further 3.1 s.
    primary->simulation().latency = 3.0f;
    startScene();
    frames(1);
    seconds(6.2);
    frames(2);
    seconds(3.1);
    ASSERT_TRUE(ads->isRewardedAdLoaded);
    request();
    advert()->watchToEnd();
    advert()->close();
    ASSERT_EQ(successes, 1);
    request();  // the closed advert's replacement is still loading
    EXPECT_TRUE(logged("No rewarded ad object is present."));
    EXPECT_TRUE(logged("Inside Show Rewarded Exception"));
    // Finding no advert does not fail the request at once; the answer is left to the time-out.
    EXPECT_EQ(failures, 0);
    seconds(ads->rewardedTimeout + 0.1);
    EXPECT_EQ(failures, 1) << "the time-out answers a caller nobody else will";
    EXPECT_EQ(successes, 1);
}

TEST_F(AdCallsRewarded, TheSecondaryPlacementRewardsOnlyACompletedShow) {
    primary->simulation().set("rewarded", AdOutcome::Fail);
    up();
    ASSERT_FALSE(ads->isRewardedAdLoaded);
    request();
    ASSERT_NE(advert(), nullptr);
    EXPECT_EQ(advert()->details().network, "secondary");
    seconds(1.0);
    advert()->close();  // skipped
    // The secondary network's result reaches the caller a frame after the close.
    frames(1);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(logged("Secondary ad network: OnShowComplete: Rewarded_Android SKIPPED"));
    seconds(0.6);  // loaded again after the show
    request();
    advert()->watchToEnd();
    advert()->close();
    frames(1);
    EXPECT_EQ(successes, 1);
    // That one request is the failed preload from up().
    EXPECT_EQ(count("Loading the rewarded ad."), 1u) << "no new primary request while the secondary network serves";
}

TEST_F(AdCallsRewarded, ASecondaryShowFailureAnswersTheRequest) {
    primary->simulation().set("rewarded", AdOutcome::Fail);
    secondary->simulation().set("rewarded", AdOutcome::NoFill);
    up();
    request();
    frames(1);
    EXPECT_TRUE(engine.log().hasPart("OnShowFailure: Rewarded_Android NOT_READY"));
    EXPECT_EQ(failures, 1);
}

TEST_F(AdCallsRewarded, ANewerRequestTakesTheOutcomeOfTheFirstShow) {
    primary->simulation().set("rewarded", AdOutcome::Fail);
    up();
    request();
    int second = 0;
    // Replaces the first caller's callbacks while its advert is still open, so the single reward
    // goes to the newer caller.
    ads->ShowRewardedAd([&] { ++second; }, [] {});
    advert()->watchToEnd();
    advert()->close();
    frames(2);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(successes, 0);
}
