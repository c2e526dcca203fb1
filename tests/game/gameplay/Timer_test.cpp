/*
 * Checks the level countdown from its plain functions up to its effect on the game. The first
 * tests call the formatter and the limit table directly, without a level; the rest start a level,
 * step the game clock and compare the time left, the label and the shared fail flag. Restarting
 * the timer with a short time lets a test reach the end of a level quickly.
 */
#include "GameplayFixture.h"

using namespace mp;
using namespace mp::test;

TEST(TimerFormat, MinutesThenSecondsRoundedWithTwoDigits) {
    struct Case {
        float m, s;
        const char* text;
    };
    // Halves round up: 0.5 gives 0:01, where rounding to the even number would give 0:00, and 9.5
    // gives 10.
    for (Case c : {Case{1, 30, "1:30"}, Case{1, 5, "1:05"}, Case{0, 59, "0:59"}, Case{0, 0.49f, "0:00"},
                   Case{0, 0.5f, "0:01"}, Case{2, 9.5f, "2:10"}, Case{12, 3, "12:03"}, Case{0, 1, "0:01"}}) {
        EXPECT_EQ(Timer::format(c.m, c.s), c.text) << c.m << " " << c.s;
    }
}

TEST(TimerLimits, EachLevelHasItsOwnLimit) {
    const float expected[] = {300, 90, 90, 120, 120, 180, 220, 220, 140, 300, 300, 300};
    for (int level = 0; level <= 11; ++level) EXPECT_EQ(Timer::limitFor(level), expected[level]) << level;
}

namespace {

struct Countdown : GameplayFixture {
    std::string shown() { return timer().text->text; }
};

}  // namespace

TEST_F(Countdown, StartsFromTheLevelsLimit) {
    // The scene's first frame steps twice (once as the countdown starts, once as its frame); a whole
    // minute then reads one second less, since a remainder about to round up to 60 is held at 59.
    struct Case {
        int level;
        const char* text;
    };
    for (Case c : {Case{1, "1:30"}, Case{3, "1:59"}, Case{5, "2:59"}, Case{6, "3:40"}, Case{8, "2:20"},
                   Case{9, "4:59"}, Case{10, "4:59"}}) {
        startLevel(c.level);
        EXPECT_NEAR(timer().timeLeft, Timer::limitFor(c.level) - 2 * kFrame, 1e-3f) << c.level;
        EXPECT_EQ(shown(), c.text) << c.level;
    }
}

TEST_F(Countdown, NeverShowsSixtySeconds) {
    startLevel(1);
    // With 119.6 s left the minute is 1 and the remainder 59.6, which would round to 60; the label
    // must hold it at 59 and not read 1:60.
    timer().startTimer(119.6f + kFrame);  // its first step takes one frame off
    EXPECT_EQ(shown(), "1:59");
}

TEST_F(Countdown, FailsWithOneSecondLeftAndStopsBelowZero) {
    startLevel(2);
    timer().startTimer(3.0f);
    // About 1.1 s is left here. The next 0.15 s takes it below 1, which fails the level while the
    // clock still runs; only below zero does it stop.
    seconds(1.9);
    EXPECT_FALSE(GameConstants::isLevelFail);
    EXPECT_EQ(shown(), "0:01");
    seconds(0.15);
    EXPECT_TRUE(GameConstants::isLevelFail);
    EXPECT_EQ(shown(), "0:01");
    EXPECT_FALSE(timer().stop);
    seconds(1.0);
    EXPECT_TRUE(timer().stop);
    EXPECT_EQ(shown(), "0:00");
    // The time left keeps its small negative value after the stop, though the label reads 0:00.
    float left = timer().timeLeft;
    EXPECT_LT(left, 0.0f);
    seconds(1.0);
    EXPECT_EQ(timer().timeLeft, left);  // stopped for good
    EXPECT_TRUE(active(gpm().levelFailPanel));
    // Many steps ran with less than a second left, yet the failure was reported once.
    EXPECT_EQ(engine.log().count("Game Over"), 1u);
}

TEST_F(Countdown, APenaltyBelowOneFailsAtTheNextStep) {
    startLevel(3);
    timer().startTimer(3.5f);
    // Writing the time left does not fail the level by itself; the timer notices the 0.5 s when it
    // next steps.
    timer().timeLeft -= 3.0f;
    EXPECT_FALSE(GameConstants::isLevelFail);
    frames(1);
    EXPECT_TRUE(GameConstants::isLevelFail);
}

TEST_F(Countdown, StandsStillWhilePaused) {
    startLevel(1);
    gpm().pauseGame();
    std::string before = shown();
    seconds(5.0);
    EXPECT_EQ(shown(), before);
    gpm().resumeGame();
    seconds(2.0);
    EXPECT_EQ(shown(), "1:28");
}
