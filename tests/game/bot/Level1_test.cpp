// Level 1 played by the built-in driver on the real gameplay scene: the introduction, the chase,
// two rams and the completion, within the level's 90 seconds.
#include "Level1Session.h"

#include "app/WindowRunner.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"
#include "game/bot/BotDriver.h"
#include "game/gameplay/DialogScript.h"
#include "packages/motion/SplineMover.h"

using namespace mp;
using namespace mp::test;

namespace {

using Level1 = Level1Session;

TEST_F(Level1, IntroductionThenTheRobberCarLeavesOnItsLoop) {
    startLevel1();
    LevelManager& lm = *gpm().lm.get();
    GameObject* getaway = at("/GamePlay/Levels/Level1/Content/CutScene/Getaway");
    ASSERT_NE(getaway, nullptr);
    const glm::vec3 from = getaway->transform().position();
    seconds(2.0);
    EXPECT_TRUE(lm.level1CutScene->activeInHierarchy());
    EXPECT_FALSE(lm.level1TrafficToHide->activeSelf());
    EXPECT_GT(glm::distance(getaway->transform().position(), from), 10.0f);  // it is driving off
    EXPECT_FALSE(lm.level1Car->activeSelf());
    seconds(2.5);  // 4.5 s: play has started
    EXPECT_FALSE(lm.level1CutScene->activeSelf());
    EXPECT_TRUE(lm.level1Car->activeSelf());
    EXPECT_TRUE(gpm().arrow->activeSelf());
    auto* box = gpm().dialogScript.get();
    EXPECT_TRUE(box->gameObject().activeSelf());
    EXPECT_EQ(box->dialogText->text, "The Central Bank is Robbed, Stop the Robber Car by hitting it");
    auto* look = gpm().arrow->getComponent<MyLookAt>();
    EXPECT_EQ(look->target.get(), lm.level1Car.get());
    EXPECT_EQ(lm.level1Car->tag, "Enemy");

    // The car drives a closed loop at its own pace, whatever happens to the player.
    auto* mover = lm.level1Car->getComponent<SplineMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_TRUE(mover->closed);
    const float lap = mover->pathLength() / mover->speed;
    EXPECT_GT(lap, 30.0f);
    EXPECT_LT(mover->speed, 12.0f);
}

TEST_F(Level1, TheDriverRamsTheRobberCarTwiceWithinTheTimeLimit) {
    // From the launch (the window's --autoplay), right after the introduction (a scenario's
    // autoplay), and with the robber car well away round its loop.
    for (double delay : {0.0, 4.5, 12.0}) {
        SCOPED_TRACE("driver starts at " + std::to_string(delay) + " s");
        GameConstants::resetForTests();
        engine().service<Store>()->setInt("unlockedLevels", 0);
        startLevel1();
        const double sceneStart = engine().time().time;
        seconds(delay);
        BotDriver& bot = BotDriver::of(engine());
        bot.begin(engine(), 90.0);
        while (!bot.finished(engine())) frames(1);
        bot.stop(engine());
        const double took = engine().time().time - sceneStart;

        EXPECT_TRUE(engine().log().has("Level Complete"));
        EXPECT_TRUE(engine().log().has("temp: 2"));
        EXPECT_FALSE(engine().log().has("Game Over"));
        EXPECT_GE(gpm().lm->level1Car->getComponent<DestinationPoint>()->hitCount, 2);
        EXPECT_TRUE(gpm().levelCompletePanel->activeSelf());
        EXPECT_EQ(engine().service<Store>()->getInt("unlockedLevels"), 2);
        EXPECT_LT(took, 85.0);  // the timer would fail the level at 89 s
        std::printf("driver from %.1f s: level 1 completed at %.1f s of the level\n", delay, took);
        engine().log().clear();
    }
}

// Pictures of the level for a person to look at: set MP_SHOT_DIR to a folder to take them.
struct Level1Drawn : Level1Session {
    Level1Drawn() : Level1Session(true) {}
};

TEST_F(Level1Drawn, ChaseScreenshots) {
    const char* out = std::getenv("MP_SHOT_DIR");
    if (!out) GTEST_SKIP() << "set MP_SHOT_DIR to take the level 1 pictures";
    WindowRunner window(*session);
    ASSERT_TRUE(window.open());
    step = [&window] { window.step(GameSession::kFrameSeconds); };
    startLevel1();
    auto shot = [&](const char* name) {
        const std::string path = std::string(out) + "/" + name + ".png";
        EXPECT_TRUE(window.renderer()->screenshot(path)) << path;
    };
    seconds(2.0);
    shot("level1_intro");
    seconds(3.8);  // past the fade: the objective box is open
    shot("level1_objective");
    BotDriver& bot = BotDriver::of(engine());
    bot.begin(engine(), 90.0);
    for (int i = 0; i < 4 && !bot.finished(engine()); ++i) {
        seconds(i == 0 ? 3.0 : 2.5);
        shot(("level1_chase" + std::to_string(i)).c_str());
    }
    while (!bot.finished(engine())) frames(1);
    seconds(2.0);  // the fade of the last ram clears
    shot("level1_complete");
    bot.stop(engine());
    window.renderer()->releaseContext();
}

TEST_F(Level1, OnFootTheDriverWalksToTheNearestRobberAndAttacks) {
    startLevel1();
    seconds(4.5);
    auto* car = gpm().lm->level1Car->getComponent<DestinationPoint>();
    car->loadLevel1();  // the robbers' phase, as a scene binding would open it
    EXPECT_FALSE(GameConstants::isRoboActive);
    EXPECT_TRUE(gpm().lm->level1EndScene->activeSelf());
    BotDriver& bot = BotDriver::of(engine());
    bot.begin(engine(), 60.0);
    bool attacked = false;
    while (!bot.finished(engine())) {
        frames(1);
        attacked = attacked || bot.doing() == "attacking";
    }
    bot.stop(engine());
    EXPECT_TRUE(attacked);
    EXPECT_GE(GameConstants::enemyDeadCount, 1);
    EXPECT_TRUE(engine().log().has("Level Complete"));  // level 1 also completes on one kill
    EXPECT_FALSE(engine().log().has("Game Over"));
}

}  // namespace
