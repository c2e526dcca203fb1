// A run of the real gameplay scene, then its analytics file read back: the level start, the
// completion, the failure and the exit carry exactly their fixed identifiers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/GameSession.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "game/state/NuvoAdHandler.h"
#include "sdk/analytics/AnalyticsReport.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "support/SourceTreeOptions.h"

using namespace mp;
namespace fs = std::filesystem;

// Plays one session at level 4 from launch to quit, with a completion, a restart and a failure,
// and only then loads the stored events. The calls have to keep this order, because the dump is
// compared whole, event by event. GameConstants is shared state outside the session, so it is
// reset before anything starts.
TEST(GamePlayAnalytics, ARunLeavesItsEventsInTheDataDir) {
    GameConstants::resetForTests();
    fs::path dir = fs::temp_directory_path() / ("mp-gameplay-analytics-" + std::to_string(getpid()));
    // A failed ASSERT leaves before the cleanup at the end, and a process id can come round again,
    // so old events are cleared first.
    fs::remove_all(dir);
    Options o = test::sourceTreeOptions(dir.string(), false);
    o.headless = true;
    o.level = 4;
    o.levelGiven = true;
    {
        // The inner scope destroys the session before its file is read.
        GameSession s(o);
        s.open();
        s.engine().log().setEcho(false);
        if (!s.engine().service<AnalyticsSdk>()) s.engine().emplaceService<AnalyticsSdk>(s.engine().log(), o.dataDir);
        ASSERT_TRUE(s.startLaunchScene());
        NuvoAdHandler::RunOnStart(s.engine());
        s.frame();  // the manager starts here and reports the level start
        // Must come after the first frame: the level start is then stored as not initialised,
        // which the check on the first event relies on.
        NuvoAdHandler::initializeSDK(s.engine(), true);
        for (int i = 0; i < 10; ++i) s.frame();
        s.engine().findObjectOfType<GamePlayManager>(true)->LevelComplete();
        s.engine().findObjectOfType<GamePlayManager>(true)->restartGame();  // level 4 again
        for (int i = 0; i < 3; ++i) s.frame();
        // The failure is raised through the shared flag, with no call to the manager, and is
        // picked up in the frames that follow.
        GameConstants::isLevelFail = true;
        for (int i = 0; i < 3; ++i) s.frame();
        s.quit();
    }
    std::vector<AnalyticsEvent> events;
    std::string error;
    ASSERT_TRUE(AnalyticsReport::load((dir / AnalyticsSdk::kFileName).string(), events, error)) << error;
    EXPECT_EQ(AnalyticsReport::dump(events),
              "progression start LevelStart Level 4\n"
              "design LevelStart:levelNumber:1\n"
              "progression complete LevelComplete Level 4\n"
              "design LevelComplete:levelNumber:4\n"
              "progression start LevelStart Level 4\n"
              "design LevelStart:levelNumber:1\n"
              "progression fail LevelFail Level 4\n"
              "design LevelFail:levelNumber:4\n"
              "design GameExitted:GamePlay:1\n");
    EXPECT_FALSE(events.front().initialised);  // the level started before the SDK did
    EXPECT_TRUE(events.back().initialised);
    // There is no row for level 1, since the session launched straight into level 4.
    EXPECT_EQ(AnalyticsReport::levelTable(events),
              "level  starts  completions  failures\n"
              "    4       2            1         1\n");
    fs::remove_all(dir);
}
