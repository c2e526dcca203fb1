/*
 * Loads the fixture's scene at a chosen level, calls the manager's operations or sets the static
 * flags it watches, steps the clock, and then reads panels, log lines, store keys and recorded
 * advert calls. GameConstants, the log and the advert list outlive a scene load, so loops clear or
 * reset them by hand between cases. The manager does not outlive it, so a reference from gpm()
 * must be fetched again after each startLevel. Delays are tested with two waits, one ending just
 * before the moment and one just after it.
 */
#include "GameplayFixture.h"
#include "packages/vehicle/CarSettings.h"

using namespace mp;
using namespace mp::test;

namespace {

// Adverts are opt-in: the fixture leaves AdManagerCalls::instance null, so a test that never calls
// useAds runs the path without an ad manager.
struct Manager : GameplayFixture {
    FakeAdManager ads;
    // Call this before startLevel when the banner hidden at scene start has to be counted.
    void useAds() { AdManagerCalls::instance = &ads; }
};

}  // namespace

TEST_F(Manager, SceneStartResetsTheAttemptAndReportsTheStart) {
    // Every flag is set to the opposite of its expected value first, so a start that skipped one
    // of them would show up here.
    GameConstants::isLevelComplete = GameConstants::isLevelFail = true;
    GameConstants::firstObjectiveCleared = GameConstants::secondObjectiveCleared = true;
    GameConstants::thirdObjectiveCleared = GameConstants::isAlert = GameConstants::lastEnemyCheck = true;
    GameConstants::enemyDeadCount = 4;
    GameConstants::hitCount = 3;
    GameConstants::isRoboActive = GameConstants::pauseCheck = GameConstants::entryCheck = true;
    // Time stands still as after a pause. The start has to set the scale back to 1, or the delayed
    // release of pauseCheck below would never come.
    engine.time().timeScale = 0.0f;
    useAds();
    startLevel(3);
    EXPECT_FALSE(GameConstants::isLevelComplete || GameConstants::isLevelFail);
    EXPECT_FALSE(GameConstants::firstObjectiveCleared || GameConstants::secondObjectiveCleared ||
                 GameConstants::thirdObjectiveCleared || GameConstants::isAlert || GameConstants::lastEnemyCheck);
    EXPECT_EQ(GameConstants::enemyDeadCount, 0);
    EXPECT_EQ(GameConstants::hitCount, 0);
    // What lasts for the whole run keeps its value.
    EXPECT_TRUE(GameConstants::isRoboActive && GameConstants::entryCheck && GameConstants::pauseCheck);
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_EQ(ads.count("hideBigBanner"), 1u);
    EXPECT_TRUE(analytics->has("progression start LevelStart Level 3"));
    // The design event carries 1 here although level 3 was started; the level itself is in the
    // progression event.
    EXPECT_TRUE(analytics->has("design LevelStart:levelNumber:1"));
    EXPECT_TRUE(active(gpm().nextBtn));
    // A pause carried over from the last attempt (a restart from the pause panel) ends as a resumed
    // one does, so the new attempt's enemies move.
    seconds(0.38);
    // The release lies about 0.4 seconds after the start: the flag still holds after the first
    // frame plus 0.38 seconds, and is gone 0.05 seconds later.
    EXPECT_TRUE(GameConstants::pauseCheck);
    seconds(0.05);
    EXPECT_FALSE(GameConstants::pauseCheck);
}

TEST_F(Manager, LevelEightHasNoContinueButton) {
    startLevel(8);
    // The button sits in the completion panel, which is still hidden. The check works anyway
    // because active reads the object's own flag and not its parents'.
    EXPECT_FALSE(active(gpm().nextBtn));
}

TEST_F(Manager, CompletionAndFailureExcludeEachOther) {
    // Both orders are played. The third call repeats the first one, so the test also shows that an
    // ending does not run twice.
    for (bool completeFirst : {true, false}) {
        SCOPED_TRACE(completeFirst ? "complete first" : "fail first");
        // One engine serves both rounds, so without clearing, the counts of the second round would
        // include the first. The advert list is cleared below for the same reason.
        engine.log().clear();
        useAds();
        ads.calls.clear();
        startLevel(2);
        auto& m = gpm();
        if (completeFirst) {
            m.LevelComplete();
            m.GameOver();
            m.LevelComplete();
        } else {
            m.GameOver();
            m.LevelComplete();
            m.GameOver();
        }
        EXPECT_EQ(active(m.levelCompletePanel), completeFirst);
        EXPECT_EQ(active(m.levelFailPanel), !completeFirst);
        EXPECT_EQ(engine.log().count("Level Complete"), completeFirst ? 1u : 0u);
        EXPECT_EQ(engine.log().count("Game Over"), completeFirst ? 0u : 1u);
        EXPECT_FALSE(m.listener->enabled());
        // Three calls were made, yet one interstitial and one banner were asked for: the two calls
        // that were turned away request nothing.
        EXPECT_EQ(ads.count("showInterstitial"), 1u);
        EXPECT_EQ(ads.count("showBigBanner"), 1u);
        EXPECT_EQ(engine.time().timeScale, 1.0f);  // the world runs on behind the panel
        EXPECT_TRUE(active(m.mainCanvas));  // neither touches the display
        // Completion moves activeLevel from 2 to 3 at once, while a failure leaves it at 2. The
        // analytics lines below still name level 2 in both rounds, so the event must carry the
        // level played, not the one that follows.
        EXPECT_EQ(GameConstants::activeLevel, completeFirst ? 3 : 2);
        EXPECT_EQ(analytics->has(completeFirst ? "progression complete LevelComplete Level 2"
                                               : "progression fail LevelFail Level 2"),
                  true);
        EXPECT_TRUE(analytics->has(completeFirst ? "design LevelComplete:levelNumber:2" : "design LevelFail:levelNumber:2"));
    }
}

TEST_F(Manager, AFailureFlagBecomesGameOverOnTheNextFrameAndBlocksKillCompletion) {
    startLevel(1);
    GameConstants::isLevelFail = true;
    // GameOver is not called here: the manager finds the flag in its own frame update and ends the
    // level itself.
    frames(1);
    EXPECT_TRUE(active(gpm().levelFailPanel));
    GameConstants::enemyDeadCount = 1;  // would complete level 1, but the check has fired
    // Two seconds outlast the delay of one and a half that a completion by kills takes, so a
    // pending one would have shown its panel by now.
    seconds(2.0);
    EXPECT_FALSE(active(gpm().levelCompletePanel));
    EXPECT_EQ(engine.log().count("Game Over"), 1u);
}

TEST_F(Manager, KillCountCompletesOnlyOnAnExactCountAfterOneAndAHalfSeconds) {
    struct Case {
        int level, kills;
        bool completes;
    };
    // Level 1 completes at 1 kill, level 6 at 3 and level 7 at 4. One kill too many (level 1 with
    // 2, level 7 with 5) must not complete, so a comparison by "at least" would fail here. In
    // level 2 a single kill completes nothing.
    for (Case c : {Case{1, 1, true}, Case{6, 3, true}, Case{7, 4, true}, Case{1, 2, false}, Case{6, 2, false},
                   Case{2, 1, false}, Case{7, 5, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " kills " + std::to_string(c.kills));
        startLevel(c.level);
        // This has to follow startLevel, because the scene start sets the count back to 0. The
        // step from 0 to 4 in one frame also shows that the count is compared as it stands,
        // without seeing each kill.
        GameConstants::enemyDeadCount = c.kills;  // jumps straight there within one frame
        // The waits end at 1.45 and 1.55 seconds, on both sides of the delay. In level 1 that is
        // well before the introduction ends at 4.2 seconds, so the kill check does not wait for
        // play to start.
        seconds(1.45);
        EXPECT_FALSE(active(gpm().levelCompletePanel));
        seconds(0.1);
        EXPECT_EQ(active(gpm().levelCompletePanel), c.completes);
    }
}

TEST_F(Manager, ACompletedLevelThatThenRunsOutOfTimeShowsNoFailPanel) {
    startLevel(1);
    gpm().LevelComplete();
    // Half of the three seconds below is enough for the countdown to run out after the level was
    // won.
    gpm().time->timeLeft = 1.5f;
    seconds(3.0);
    // The flag is still raised when time runs out; it is the reaction to it that an earlier
    // completion holds back.
    EXPECT_TRUE(GameConstants::isLevelFail);
    EXPECT_FALSE(active(gpm().levelFailPanel));
    EXPECT_EQ(engine.log().count("Game Over"), 0u);
}

TEST_F(Manager, UnlockingFollowsTheStoredHighestLevel) {
    struct Case {
        int stored;  // -1: no key yet
        int level;
        int expectStored;
        bool logs;
    };
    // The stored value becomes the played level plus one, but only if that is higher. Stored 3
    // with level 1 stays at 3, since 2 is lower. Stored 2 with level 5 jumps to 6, not to 3. Level
    // 10 stores 11, so there is no cap at the last level.
    for (Case c : {Case{-1, 1, 2, true}, Case{3, 1, 3, false}, Case{3, 3, 4, true}, Case{2, 5, 6, true},
                   Case{10, 10, 11, true}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + " level " + std::to_string(c.level));
        engine.log().clear();
        if (c.stored < 0) store->deleteKey("unlockedLevels");
        else store->setInt("unlockedLevels", c.stored);
        // Flushing first leaves the store with nothing pending, so the check after the completion
        // speaks only of what the manager wrote.
        store->flush();
        startLevel(c.level);
        gpm().LevelComplete();
        EXPECT_EQ(GameConstants::activeLevel, c.level + 1);
        EXPECT_EQ(store->getInt("unlockedLevels", -1), c.expectStored);
        // The log line appears exactly when the stored level rises, while activeLevel moves on in
        // every case.
        EXPECT_EQ(logged("temp: " + std::to_string(c.level + 1)), c.logs);
        EXPECT_FALSE(store->hasUnflushedChanges());
        EXPECT_TRUE(analytics->has("progression complete LevelComplete Level " + std::to_string(c.level)));
    }
    // The highest int has no level after it: the stored progress stays, never wrapped below zero.
    store->setInt("unlockedLevels", 7);
    store->flush();
    // Adding one to INT_MAX would overflow a signed int, which is undefined behaviour. nextLevel
    // is called directly, since no scene load is needed to reach the sum.
    GameConstants::activeLevel = INT_MAX;
    gpm().nextLevel();
    EXPECT_EQ(GameConstants::activeLevel, INT_MAX);
    EXPECT_EQ(store->getInt("unlockedLevels", -1), 7);
}

TEST_F(Manager, RatePanelComesOnEverySecondCompletionUntilRated) {
    // Each call reloads the scene, so the panel starts hidden again and an earlier showing cannot
    // leak into the result.
    auto completeOnce = [&] {
        startLevel(1);
        gpm().LevelComplete();
        return active(gpm().rateUsPanel);
    };
    // Counted across restarts (each completion reloads the scene, the count lives on).
    EXPECT_FALSE(completeOnce());
    EXPECT_TRUE(completeOnce());
    EXPECT_FALSE(completeOnce());
    EXPECT_TRUE(completeOnce());
    gpm().RateUs();
    EXPECT_FALSE(active(gpm().rateUsPanel));
    EXPECT_EQ(store->getInt("rateUs", 0), 1);
    // The rating is written out at once, so it is kept even if the game ends right after the
    // player goes to the store page.
    EXPECT_FALSE(store->hasUnflushedChanges());
    // The fixture's URL sink does nothing, so the link is only recorded and no browser opens.
    ASSERT_EQ(platform->openedUrls().size(), 1u);
    EXPECT_EQ(platform->openedUrls()[0], GameConstants::rateUsLink);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(completeOnce()) << i;
    EXPECT_EQ(GameConstants::rateUsCount, 0);  // it kept counting: 4 more completions, back to 0
}

TEST_F(Manager, PauseStopsTimeAndResumeKeepsPauseCheckForAMoment) {
    useAds();
    startLevel(2);
    auto& m = gpm();
    m.pauseGame();
    EXPECT_TRUE(m.BtnSound->isPlaying());
    // A scale of 0 stops scaled time while frames keep running, which is why the 120 frames below
    // leave timeLeft unchanged.
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    EXPECT_TRUE(GameConstants::pauseCheck);
    EXPECT_FALSE(m.listener->enabled());
    EXPECT_TRUE(active(m.pausePanel));
    EXPECT_FALSE(m.updateCheck);
    EXPECT_EQ(ads.count("showInterstitial"), 1u);
    EXPECT_EQ(ads.count("showBigBanner"), 1u);
    float left = m.time->timeLeft;
    frames(120);  // paused: no game time passes
    EXPECT_FLOAT_EQ(m.time->timeLeft, left);

    m.resumeGame();
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_TRUE(m.listener->enabled());
    EXPECT_FALSE(active(m.pausePanel));
    EXPECT_TRUE(m.updateCheck);
    EXPECT_EQ(ads.count("hideBigBanner"), 2u);  // scene start and resume
    // pauseCheck outlives the resume by about 0.4 seconds, although time, sound and updates come
    // back immediately. Code that reads the flag therefore sees a pause for a little longer than
    // the player does.
    seconds(0.38);
    EXPECT_TRUE(GameConstants::pauseCheck);
    seconds(0.05);
    EXPECT_FALSE(GameConstants::pauseCheck);
}

TEST_F(Manager, RestartReplaysTheLevelJustPlayed) {
    struct Case {
        bool complete;
        bool withAd;
        int expectLevel;
    };
    // Completing level 4 has already moved activeLevel to 5. restartGame steps back to 4, while
    // restartGameWithAd loads whatever activeLevel holds, hence 5. After a failure the level never
    // moved, so both load 4.
    for (Case c : {Case{true, false, 4}, Case{false, false, 4}, Case{true, true, 5}, Case{false, true, 4}}) {
        SCOPED_TRACE(std::string(c.complete ? "completed" : "failed") + (c.withAd ? ", with ad" : ""));
        startLevel(4);
        if (c.complete) gpm().LevelComplete();
        else gpm().GameOver();
        // Restarting must also work from stopped time, so the scale is set to 0 to show that the
        // operation restores it.
        engine.time().timeScale = 0.0f;
        long loads = engine.sceneLoadCount();
        if (c.withAd) gpm().restartGameWithAd();
        else gpm().restartGame();
        EXPECT_EQ(engine.time().timeScale, 1.0f);
        // The operation only requests the load, which takes place in the next frame. That is why
        // the count is taken before the call and compared after one step.
        frames(1);
        EXPECT_EQ(engine.sceneLoadCount(), loads + 1);
        EXPECT_EQ(engine.activeSceneName(), "GamePlay");
        EXPECT_EQ(GameConstants::activeLevel, c.expectLevel);
        // The new scene's start runs one frame after the load, and only then are the attempt's
        // flags reset.
        frames(1);
        EXPECT_FALSE(GameConstants::isLevelComplete);  // the new scene reset the attempt
    }
}

TEST_F(Manager, LeavingShowsLoadingAsksForAnAdvertAndLoadsAfterThreeSeconds) {
    struct Case {
        void (GamePlayManager::*op)();
        const char* scene;
    };
    // Operations are held as member pointers so that all three exits share one timetable. The
    // first one loads GamePlay again.
    for (Case c : {Case{&GamePlayManager::gotoLevelSelection, "GamePlay"}, Case{&GamePlayManager::toMainMenu, "MainMenu"},
                   Case{&GamePlayManager::toMainMenuWithAd, "MainMenu"}}) {
        SCOPED_TRACE(c.scene);
        useAds();
        startLevel(1);
        ads.calls.clear();
        gpm().pauseGame();
        // Pausing asks for adverts of its own. Dropping them here leaves only what the exit
        // requests.
        ads.calls.clear();
        long loads = engine.sceneLoadCount();
        (gpm().*c.op)();
        // The exit follows a pause, so the scale must return to 1 or the delays below would not
        // elapse.
        EXPECT_EQ(engine.time().timeScale, 1.0f);
        EXPECT_TRUE(active(gpm().loadingPanel));
        // At first only the banner is requested. The interstitial follows at 1.5 seconds and the
        // scene load at 3.
        EXPECT_EQ(ads.calls, std::vector<std::string>{"showBigBanner"});
        seconds(1.45);
        EXPECT_EQ(ads.count("showInterstitial"), 0u);
        seconds(0.1);
        EXPECT_EQ(ads.count("showInterstitial"), 1u);
        // The waits now add up to 2.95 seconds, and the last 0.1 carries them to 3.05.
        seconds(1.4);
        EXPECT_EQ(engine.sceneLoadCount(), loads);
        seconds(0.1);
        EXPECT_EQ(engine.sceneLoadCount(), loads + 1);
        EXPECT_EQ(engine.activeSceneName(), c.scene);
        // The banner is hidden once on the way out. A gameplay scene hides it again as it starts,
        // making 2, while the fixture's menu scene has no manager to do so.
        EXPECT_EQ(ads.count("hideBigBanner"), c.scene == std::string("GamePlay") ? 2u : 1u);
    }
}

TEST_F(Manager, AMissingMenuSceneIsLoggedAndTheLevelGoesOn) {
    // Without its builder the menu cannot be loaded. The load is tried after three seconds and
    // fails, and the current scene must not have been torn down by then.
    scenes->scenes.erase("MainMenu");
    startLevel(1);
    gpm().toMainMenu();
    seconds(3.2);
    EXPECT_EQ(engine.activeSceneName(), "GamePlay");
    EXPECT_TRUE(engine.log().hasPart("Scene \"MainMenu\" could not be loaded"));
    EXPECT_NE(engine.findObjectOfType<GamePlayManager>(true), nullptr);
}

TEST_F(Manager, RewardedSkipOpensTheNextLevelOrSaysWhyNot) {
    useAds();
    store->setInt("unlockedLevels", 3);
    startLevel(3);
    gpm().GameOver();
    gpm().ShowRewardedAd();
    ASSERT_EQ(ads.count("ShowRewardedAd"), 1u);
    // The fake keeps both callbacks and never answers by itself, so one request can be given a
    // failure first and a success afterwards.
    ads.fail();
    EXPECT_EQ(gpm().rewardText->text, "No Reward At the Moment or No Internet!");
    EXPECT_EQ(GameConstants::activeLevel, 3);

    // The reward does what a completion does to progress, 3 to 4 in activeLevel and in the store,
    // and then leaves through the loading panel with the usual three seconds.
    ads.success();
    EXPECT_EQ(GameConstants::activeLevel, 4);
    EXPECT_EQ(store->getInt("unlockedLevels", 0), 4);
    EXPECT_TRUE(active(gpm().loadingPanel));
    seconds(3.1);
    EXPECT_EQ(engine.activeSceneName(), "GamePlay");
    EXPECT_EQ(GameConstants::activeLevel, 4);

    // An answer that comes after its scene is gone is dropped.
    ads.success();
    ads.fail();
    // Had the late success still reached a manager, the level would now be 5.
    EXPECT_EQ(GameConstants::activeLevel, 4);
}

TEST_F(Manager, WithoutAnAdManagerEachRequestIsOneLogLineAndTheRewardedOneFails) {
    startLevel(1);
    // Pausing makes two requests, an interstitial and a banner, and each leaves its own log line
    // when there is nobody to take it.
    gpm().pauseGame();
    gpm().ShowRewardedAd();
    EXPECT_TRUE(logged("NuvoAdHandler.showPauseInterstitial: no ad manager"));
    EXPECT_TRUE(logged("NuvoAdHandler.showMREC: no ad manager"));
    EXPECT_TRUE(logged("GamePlayManager.ShowRewardedAd: no ad manager, no rewarded advert"));
    // The rewarded request goes straight to the failure text, so the player gets an answer
    // although no callback will ever come.
    ASSERT_TRUE(gpm().rewardText.get());
    EXPECT_EQ(gpm().rewardText->text, "No Reward At the Moment or No Internet!");
}

TEST_F(Manager, TransformingSwapsVehicleAndRobotAfterOnePointThreeSeconds) {
    startLevel(9);  // no intro: the scene decides what is active; here the car
    auto& m = gpm();
    // The fixture builds the car, its camera and its controls switched off, so they are turned on
    // by hand to stand for a drive in progress.
    m.player->setActive(true);
    m.mainCam->setActive(true);
    m.carControls->setActive(true);
    // True goes with the car being in use, and false with the robot, as the checks after each swap
    // show. Read the flag that way round.
    GameConstants::isRoboActive = true;
    m.player->transform().setPosition({3.0f, 0.5f, 7.0f});
    m.player->transform().setEulerAngles({0.0f, 90.0f, 0.0f});

    m.startTransforming();
    EXPECT_FALSE(active(m.mainCanvas));
    // Child 0 of the fader is its image, which is built inactive, so finding it active shows that
    // the fade has begun.
    EXPECT_TRUE(m.screenFader->gameObject().transform().child(0).gameObject().activeSelf());
    auto* robotAnim = m.robot->getComponent<Animator>();
    EXPECT_FALSE(robotAnim->getBool("boa"));  // the car was in use
    // The swap comes at 1.3 seconds: nothing has changed at 1.28, and everything has at 1.33.
    // Until then the display stays off.
    seconds(1.28);
    EXPECT_TRUE(active(m.player));
    seconds(0.05);
    EXPECT_TRUE(active(m.mainCanvas));
    EXPECT_FALSE(active(m.player) || active(m.mainCam) || active(m.carControls));
    EXPECT_TRUE(active(m.robot) && active(m.roboCam) && active(m.roboControls));
    EXPECT_FALSE(GameConstants::isRoboActive);
    // The robot takes over the place and heading of the car, so the player goes on from the same
    // spot.
    EXPECT_NEAR(glm::distance(m.robot->transform().position(), glm::vec3(3.0f, 0.5f, 7.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(m.robot->transform().eulerAngles().y, 90.0f, 1e-3f);

    // Moving the robot away from the car's old place shows that the way back copies from the
    // robot, and that the car does not simply reappear where it was left.
    m.robot->transform().setPosition({-2.0f, 0.0f, 4.0f});
    m.startTransforming();
    EXPECT_TRUE(robotAnim->getBool("boa"));  // the robot folds back into the car
    seconds(1.35);
    EXPECT_TRUE(active(m.player) && active(m.mainCam) && active(m.carControls));
    EXPECT_FALSE(active(m.robot) || active(m.roboCam) || active(m.roboControls));
    EXPECT_TRUE(GameConstants::isRoboActive);
    EXPECT_NEAR(glm::distance(m.player->transform().position(), glm::vec3(-2.0f, 0.0f, 4.0f)), 0.0f, 1e-4f);
}

TEST_F(Manager, SirenSteeringAndPanelToggles) {
    startLevel(1);
    auto& m = gpm();
    m.toggleSiren();
    // The siren starts switched on under a car that is off; its own flag is what gets toggled and
    // read.
    EXPECT_FALSE(active(m.siren));
    m.toggleSiren();
    EXPECT_TRUE(active(m.siren));

    auto* image = m.changeControlsBtn->getComponent<Image>();
    // This setting is static and could hold a value from an earlier test, so the starting point is
    // fixed here.
    CarSettings::steeringWheel = true;
    m.changeControls();  // the first switch turns the wheel off
    EXPECT_FALSE(CarSettings::steeringWheel);
    EXPECT_EQ(image->sprite, m.steeringBtn);
    m.changeControls();
    EXPECT_TRUE(CarSettings::steeringWheel);
    EXPECT_EQ(image->sprite, m.ButtonBtn);

    // The confirm panel trades places with the fail panel, so the level has to be lost first for
    // the swap to show in both directions.
    m.GameOver();
    m.toggleConfirmPanel(true);
    EXPECT_FALSE(active(m.levelFailPanel));
    EXPECT_TRUE(active(m.confirmPanel));
    EXPECT_FALSE(m.updateCheck);
    m.toggleConfirmPanel(false);
    EXPECT_TRUE(active(m.levelFailPanel));
    EXPECT_FALSE(active(m.confirmPanel));

    m.toggleUnlockPanel(true);
    EXPECT_TRUE(active(m.unlockPanel));
    m.toggleUnlockPanel(false);
    EXPECT_FALSE(active(m.unlockPanel));

    // Only closing the completion panel sets time running again; opening it leaves the scale
    // alone, which a starting value of 0 makes visible.
    engine.time().timeScale = 0.0f;
    m.toggleComplatePanel(true);
    EXPECT_TRUE(active(m.levelCompletePanel));
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    m.toggleComplatePanel(false);
    EXPECT_FALSE(active(m.levelCompletePanel));
    EXPECT_EQ(engine.time().timeScale, 1.0f);
}

TEST_F(Manager, TheMusicIsTurnedDownAsTheSceneIsCreated) {
    GameObject& music = engine.createObject("Music");
    music.tag = "Music";
    // The music must exist before the level loads and survive that load, because the manager looks
    // for it while the scene is being created.
    engine.dontDestroyOnLoad(music);
    auto& source = music.addComponent<AudioSource>();
    source.volume = 1.0f;
    startLevel(1);
    EXPECT_FLOAT_EQ(source.volume, 0.3f);
}

TEST_F(Manager, ABareManagerSurvivesEveryOperation) {
    // Built in code with no references at all: each operation does what it can and carries on.
    scenes->scenes["GamePlay"] = [](Engine& e) { e.createObject("Bare").addComponent<GamePlayManager>(); };
    startLevel(1);
    auto& m = gpm();
    // The order matters: resumeGame follows pauseGame so that time runs again, LevelComplete comes
    // before GameOver so that the win is the ending that counts, and the exit comes last so that
    // its delay runs during the waits below.
    for (auto op : {&GamePlayManager::pauseGame, &GamePlayManager::resumeGame, &GamePlayManager::startTransforming,
                    &GamePlayManager::toggleSiren, &GamePlayManager::changeControls, &GamePlayManager::ShowRewardedAd,
                    &GamePlayManager::failure, &GamePlayManager::RateUs, &GamePlayManager::LevelComplete,
                    &GamePlayManager::GameOver, &GamePlayManager::gotoLevelSelection})
        (m.*op)();
    m.toggleConfirmPanel(true);
    m.toggleUnlockPanel(true);
    m.toggleComplatePanel(false);
    // This outlasts the 1.3 seconds of a transformation, so its delayed half also runs with no
    // references to work on.
    seconds(1.5);
    EXPECT_TRUE(engine.log().has("GamePlayManager: no screen fader to fade with"));
    EXPECT_EQ(engine.log().count("Level Complete"), 1u);
    seconds(2.0);  // the way out still loads the scene
    EXPECT_EQ(engine.activeSceneName(), "GamePlay");
}
