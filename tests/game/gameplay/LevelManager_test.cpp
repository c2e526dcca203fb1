/*
 * Loads a level and steps through its introduction, checking when the fade begins, when play
 * starts and what is switched on by then. Loading activates one level root and, for levels 1 to 8,
 * schedules the start of play, which shows the car at its starting point and opens the objective
 * box. Levels 9 and 10 only place the car, and numbers outside 1 to 10 do nothing. The tests rely
 * on the exact frame clock, counted from the load and including the frame that startLevel has
 * already run.
 */
#include "GameplayFixture.h"

using namespace mp;
using namespace mp::test;

namespace {

struct Levels : GameplayFixture {
    // Reads the animator flag that the fader sets, since a headless run has no picture to look at.
    bool fading() { return fader().gameObject().getComponent<Animator>()->getBool("start"); }
    bool playStarted() { return dialog().gameObject().activeSelf(); }
    // Needs a level from 1 to 10, as it indexes with level - 1. The headings are compared by plain
    // difference, which works because the fixture's angles lie between 15 and 150 degrees and do
    // not wrap.
    bool atStart(int level) {
        auto& m = gpm();
        GameObject* sp = lm().startingPoints[level - 1].get();
        return glm::distance(m.player->transform().position(), sp->transform().position()) < 1e-4f &&
               std::abs(m.player->transform().eulerAngles().y - sp->transform().eulerAngles().y) < 1e-3f;
    }
};

}  // namespace

TEST_F(Levels, EachLevelRunsItsIntroductionOnItsOwnClock) {
    struct Case {
        int level;
        float fadeAt;   // < 0: no fade
        float startAt;  // < 0: no start of play
    };
    // Where there is a fade, play starts 1.2 seconds after it: 3.0 and 4.2, or 6.0 and 7.2 in
    // level 4. Levels 5 and 8 have none and start after 0.2 seconds.
    for (Case c : {Case{1, 3.0f, 4.2f}, Case{2, 3.0f, 4.2f}, Case{3, 3.0f, 4.2f}, Case{4, 6.0f, 7.2f},
                   Case{5, -1.0f, 0.2f}, Case{6, 3.0f, 4.2f}, Case{7, 3.0f, 4.2f}, Case{8, -1.0f, 0.2f}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Cleared for each round so that the true value checked at the end can only come from the
        // start of play.
        GameConstants::isRoboActive = false;
        startLevel(c.level);
        auto& m = gpm();
        for (int i = 1; i <= 10; ++i) EXPECT_EQ(lm().levels[i - 1]->activeSelf(), i == c.level) << i;
        // Time since the load, beginning with the one frame startLevel ran. until moves to 0.05
        // seconds before a moment: in level 1 it first steps about 2.93 seconds to reach 2.95,
        // then from 3.05 a further 1.1 to reach 4.15.
        float t = 1.0f / 60.0f;
        auto until = [&](float when) {
            seconds(when - 0.05f - t);
            t = when - 0.05f;
        };
        if (c.fadeAt > 0) {
            until(c.fadeAt);
            EXPECT_FALSE(fading());
            seconds(0.1);
            // until tracks only its own steps, so this one has to be added by hand or the next
            // moment would be overshot.
            t += 0.1f;
            EXPECT_TRUE(fading());
        }
        until(c.startAt);
        EXPECT_FALSE(playStarted());
        EXPECT_FALSE(active(m.player));
        EXPECT_TRUE(active(m.mainCanvas));
        seconds(0.1);
        EXPECT_TRUE(playStarted());
        EXPECT_EQ(dialog().dialogText->text, DialogScript::objectiveFor(c.level));
        // The objective box takes the place of the display at the start of play, which is why the
        // display was still on just before.
        EXPECT_FALSE(active(m.mainCanvas));
        EXPECT_TRUE(active(m.player) && active(m.mainCam) && active(m.carControls));
        EXPECT_TRUE(GameConstants::isRoboActive);
        EXPECT_TRUE(atStart(c.level));
        if (c.fadeAt < 0) {
            EXPECT_FALSE(fading());
        }
    }
}

TEST_F(Levels, LevelOneShowsTheRobberCarAndHidesItsTraffic) {
    startLevel(1);
    auto& l = lm();
    // Traffic is gone as soon as the level is loaded, while the cut scene and the car change over
    // only at the start of play, after 4.2 seconds.
    EXPECT_FALSE(l.level1TrafficToHide->activeSelf());
    EXPECT_TRUE(l.level1CutScene->activeSelf());
    seconds(4.3);
    EXPECT_FALSE(l.level1CutScene->activeSelf());
    EXPECT_TRUE(l.level1Car->activeSelf());
    EXPECT_TRUE(active(gpm().arrow));
}

TEST_F(Levels, LevelsFourAndSixHideTheirTraffic) {
    startLevel(4);
    EXPECT_FALSE(lm().level4TrafficToHide1->activeSelf());
    EXPECT_FALSE(lm().level4TrafficToHide2->activeSelf());
    EXPECT_TRUE(lm().level6TrafficToHide->activeSelf());
    // The second load rebuilds the scene, so what level 4 hid is back and cannot affect this part.
    // lm() is called anew for the same reason.
    startLevel(6);
    EXPECT_FALSE(lm().level6TrafficToHide->activeSelf());
    seconds(4.3);
    EXPECT_TRUE(lm().level6Car->activeSelf());
}

TEST_F(Levels, LevelsNineAndTenOnlyPlaceTheVehicle) {
    for (int level : {9, 10}) {
        // Both values are tried because these levels must leave the flag alone; with one value, a
        // level that set it could go unnoticed.
        for (bool robo : {false, true}) {
            SCOPED_TRACE("level " + std::to_string(level));
            GameConstants::isRoboActive = robo;
            startLevel(level);
            EXPECT_TRUE(lm().levels[level - 1]->activeSelf());
            EXPECT_TRUE(atStart(level));
            // Eight seconds outlast the longest introduction, 7.2 in level 4, so anything
            // scheduled would have shown itself.
            seconds(8.0);
            EXPECT_FALSE(active(gpm().player) || active(gpm().mainCam) || active(gpm().carControls));
            EXPECT_FALSE(playStarted());
            EXPECT_EQ(GameConstants::isRoboActive, robo);  // left as the previous level had it
            EXPECT_FALSE(fading());
        }
    }
}

TEST_F(Levels, ALevelBeyondTenActivatesNothingAndCountsDownFiveMinutes) {
    // These lie on both sides of the valid range. Level 0 would give index -1, so the lower bound
    // matters as much as the upper one.
    for (int level : {11, 0, -3}) {
        SCOPED_TRACE(level);
        startLevel(level);
        for (auto& r : lm().levels) EXPECT_FALSE(r->activeSelf());
        // No fade and no start of play may be waiting, or it would act on a level that does not
        // exist.
        EXPECT_EQ(engine.schedule().pending(), 0u);
        lm().startGame();  // does nothing either
        EXPECT_FALSE(active(gpm().player));
        // The tolerance is far smaller than a frame, so a countdown off by a single frame would
        // fail.
        EXPECT_NEAR(timer().timeLeft, 300.0f - 2 * kFrame, 1e-3f);
        EXPECT_TRUE(analytics->has("progression start LevelStart Level " + std::to_string(level)));
    }
}

TEST_F(Levels, TestModeOverridesTheMenusChoice) {
    // The fields are set inside the builder because they have to be in place before the scene's
    // first frame.
    scenes->scenes["GamePlay"] = [](Engine& e) {
        buildGamePlay(e);
        auto* l = e.findObjectOfType<LevelManager>(true);
        l->testMode = true;
        l->level = 7;
        l->character = 3;
    };
    GameConstants::activeCharacter = 1;
    startLevel(2);
    EXPECT_EQ(GameConstants::activeLevel, 7);
    EXPECT_EQ(GameConstants::activeCharacter, 3);
    // Index 6 is level 7, from the test fields, and index 1 is level 2, which the menu had chosen.
    EXPECT_TRUE(lm().levels[6]->activeSelf());
    EXPECT_FALSE(lm().levels[1]->activeSelf());
}

TEST_F(Levels, AShortListOfRootsIsReportedNotACrash) {
    scenes->scenes["GamePlay"] = [](Engine& e) {
        buildGamePlay(e);
        auto* l = e.findObjectOfType<LevelManager>(true);
        // With three entries, level 5 would read index 4, past the end of both lists.
        l->levels.resize(3);
        l->startingPoints.resize(3);
    };
    startLevel(5);
    seconds(0.3);
    EXPECT_TRUE(engine.log().hasPart("levels has no entry for level 5"));
    EXPECT_TRUE(engine.log().hasPart("startingPoints has no entry for level 5"));
    // The missing entries cost the level its root and the car its placement, but play still starts
    // after 0.2 seconds.
    EXPECT_TRUE(active(gpm().player));
}

// The scene leaves the car ready to drive (levels 9 and 10 start in it); in levels 1 to 8 the
// introduction comes first, and neither driving nor transforming may cut it short.
TEST_F(Levels, DuringAnIntroductionTheCarIsOffAndTransformingDoesNothing) {
    scenes->scenes["GamePlay"] = [](Engine& e) {
        buildGamePlay(e);
        auto& m = *e.findObjectOfType<GamePlayManager>(true);
        // The fixture builds these switched off, so they are turned on here; otherwise finding
        // them off later would prove nothing.
        for (GameObject* go : {m.player.get(), m.mainCam.get(), m.carControls.get()}) go->setActive(true);
    };
    struct Case {
        int level;
        float startAt;
    };
    for (Case c : {Case{1, 4.2f}, Case{4, 7.2f}, Case{5, 0.2f}, Case{8, 0.2f}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GameConstants::isRoboActive = false;  // a fresh run: the transformation would bring the car
        startLevel(c.level);
        auto& m = gpm();
        EXPECT_TRUE(lm().inIntroduction());
        EXPECT_FALSE(active(m.player) || active(m.mainCam) || active(m.carControls));
        m.startTransforming();
        // In levels 1 and 4 this wait is longer than the 1.3 seconds of a transformation, so one
        // that had been accepted would have swapped the vehicles by now.
        seconds(c.startAt - 0.1f);
        EXPECT_FALSE(active(m.player) || active(m.mainCam) || active(m.carControls) || active(m.robot));
        seconds(0.2);
        EXPECT_FALSE(lm().inIntroduction());
        EXPECT_TRUE(active(m.player) && active(m.mainCam) && active(m.carControls));
    }
    for (int level : {9, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        startLevel(level);
        EXPECT_FALSE(lm().inIntroduction());
        // Nothing switches the car off in these levels, so it stays as the scene left it and can
        // be driven from the first frame.
        EXPECT_TRUE(active(gpm().player) && active(gpm().mainCam) && active(gpm().carControls));
    }
}
