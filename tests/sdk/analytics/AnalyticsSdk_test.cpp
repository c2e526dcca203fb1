/*
 * Checks analytics from both ends: AnalyticsSdk writes events to a database in a temporary folder,
 * and AnalyticsReport reads them back and turns them into text. Tests that read the file put the
 * SDK in an inner scope, so it is destroyed before stored() opens the database. The level table is
 * tested on events built by hand, and expectations are checked against a live SDK.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "sdk/analytics/AnalyticsReport.h"
#include "sdk/analytics/AnalyticsSdk.h"

namespace fs = std::filesystem;
using namespace mp;

namespace {

// The folder name holds both the process id and the test's name, so tests can run at the same time
// in separate processes without sharing a database.
struct AnalyticsDir : ::testing::Test {
    Log log;
    fs::path dir;
    void SetUp() override {
        log.setEcho(false);
        dir = fs::temp_directory_path() /
              ("mp-analytics-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string db() const { return (dir / AnalyticsSdk::kFileName).string(); }
    // A failed load is reported without ending the test, and the list comes back as it is. Callers
    // therefore assert its size before they index it.
    std::vector<AnalyticsEvent> stored() {
        std::vector<AnalyticsEvent> out;
        std::string error;
        EXPECT_TRUE(AnalyticsReport::load(db(), out, error)) << error;
        return out;
    }
};

}  // namespace

TEST_F(AnalyticsDir, EveryKindIsStoredWithSessionTimeAndCanonicalForm) {
    {
        AnalyticsSdk sdk(log, dir.string());
        ASSERT_TRUE(sdk.isPersistent());
        sdk.addDesignEvent("GameExitted:Startup:1");  // before initialize: kept, marked as such
        sdk.initialize();
        sdk.addProgressionEvent(ProgressionStatus::Start, "LevelStart", "Level", 3);
        sdk.addDesignEvent("LevelStart:levelNumber:1");
        sdk.addAdEvent(AdAction::FailedShow, AdType::RewardedVideo, "GamePlay", "2");
        sdk.endSession();
        // Asks the live SDK, using the same text form that dump() prints; sent events can still be
        // found after the session has ended.
        EXPECT_TRUE(sdk.has("progression start LevelStart Level 3"));
    }
    auto events = stored();
    // Four events were added by hand, and endSession() stored the fifth itself.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(AnalyticsReport::dump(events),
              "design GameExitted:Startup:1\n"
              "progression start LevelStart Level 3\n"
              "design LevelStart:levelNumber:1\n"
              "ad failedshow rewardedvideo GamePlay 2\n"
              "session end\n");
    // Only the event sent before initialize() carries the false mark; it is stored all the same.
    EXPECT_FALSE(events[0].initialised);
    EXPECT_TRUE(events[1].initialised);
    for (auto& e : events) {
        // The session exists from construction, so even the event sent before initialize() has the
        // same identifier as the rest.
        EXPECT_EQ(e.session, events[0].session);
        // The length is 10 for the date, 1 for the T, 12 for the time with milliseconds and 1 for
        // the Z, which makes 24.
        EXPECT_EQ(e.time.size(), 24u) << e.time;  // 2026-12-22T19:54:38.123Z
        EXPECT_EQ(e.time.back(), 'Z');
    }
}

TEST_F(AnalyticsDir, RunsAppendAndAnEndedSessionStartsANewOne) {
    std::string first;
    {
        AnalyticsSdk sdk(log, dir.string());
        first = sdk.sessionId();
        sdk.addDesignEvent("a");
        sdk.endSession();
        sdk.addDesignEvent("b");  // after the end: a fresh session
        EXPECT_NE(sdk.sessionId(), first);
    }
    {
        AnalyticsSdk sdk(log, dir.string());
        sdk.addDesignEvent("c");
    }
    auto events = stored();
    // The four are "a", the end of the first session, "b" and "c". Destroying an SDK without
    // endSession() adds no end event, or there would be more.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].session, first);
    // The end event belongs to the session it closes, not to the one that follows.
    EXPECT_EQ(events[1].session, first);
    EXPECT_NE(events[2].session, first);
    EXPECT_NE(events[3].session, events[2].session);
}

TEST_F(AnalyticsDir, TextIsStoredAsGivenNeverAsSql) {
    // Pasted into a statement, this text would close the string and drop the table. Bound as a
    // value it is only a name, and the table is still there for the next event.
    const std::string nasty = "x'); DROP TABLE events; --";
    {
        AnalyticsSdk sdk(log, dir.string());
        sdk.addDesignEvent(nasty);
        sdk.addDesignEvent("after");
    }
    auto events = stored();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name1, nasty);
}

TEST_F(AnalyticsDir, ADamagedFileIsMovedAsideAndANewOneTakesTheEvents) {
    { std::ofstream(db()) << "this is not a database, just some bytes that happen to be here"; }
    {
        AnalyticsSdk sdk(log, dir.string());
        EXPECT_TRUE(sdk.isPersistent());
        sdk.addDesignEvent("kept");
    }
    EXPECT_TRUE(log.hasPart("is damaged"));
    // Counts every name with the mark, sidecars included; this test writes none, so exactly one is
    // expected.
    int aside = 0;
    for (auto& f : fs::directory_iterator(dir))
        if (f.path().filename().string().find(".damaged-") != std::string::npos) ++aside;
    EXPECT_EQ(aside, 1);
    auto events = stored();
    // Reading one event back shows that the new file is a working database under the usual name.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name1, "kept");
}

TEST_F(AnalyticsDir, AnUnusablePlaceKeepsEventsInMemoryAndSaysSo) {
    // SQLite cannot open a directory as a database, which makes the place unusable whatever rights
    // the test runs with.
    fs::create_directories(db());  // a directory where the file should be
    AnalyticsSdk sdk(log, dir.string());
    EXPECT_FALSE(sdk.isPersistent());
    sdk.addDesignEvent("still counted");
    // Events can be looked up without a database, so expectations keep working when nothing can be
    // stored.
    EXPECT_TRUE(sdk.has("design still counted"));
    EXPECT_TRUE(log.hasPart("is not a file"));
    EXPECT_TRUE(fs::is_directory(db()));  // nothing of the user's was moved
}

TEST(AnalyticsReportTable, CountsEachLevelsStartsCompletionsAndFailures) {
    std::vector<AnalyticsEvent> events;
    // Builds a progression event as the table reads it: the level number is in score, and name2
    // has to be "Level" for the event to count. name1 plays no part.
    auto prog = [&](const char* status, int level, const char* second = "Level") {
        AnalyticsEvent e;
        e.kind = AnalyticsEvent::Kind::Progression;
        e.status = status;
        e.name1 = "x";
        e.name2 = second;
        e.score = level;
        events.push_back(e);
    };
    prog("start", 2);
    prog("start", 1);
    prog("fail", 1);
    prog("start", 1);
    prog("complete", 1);
    prog("start", 10);
    prog("start", 4, "Other");  // not a level progression
    // Rows follow the number, not the order of arrival or the text: 2, 1 and 10 come out as 1, 2,
    // 10, where sorting as text would put 10 before 2. Level 1 started twice, failed once and
    // completed once; level 4 is absent because its second name is "Other".
    EXPECT_EQ(AnalyticsReport::levelTable(events),
              "level  starts  completions  failures\n"
              "    1       2            1         1\n"
              "    2       1            0         0\n"
              "   10       1            0         0\n");
    // With no events the heading stays and a remark takes the place of the rows.
    EXPECT_EQ(AnalyticsReport::levelTable({}), "level  starts  completions  failures\n(no level played yet)\n");
}

TEST(AnalyticsReportLoad, AMissingDatabaseIsAClearError) {
    std::vector<AnalyticsEvent> out;
    std::string error;
    EXPECT_FALSE(AnalyticsReport::load("/nonexistent/analytics.db", out, error));
    // The message has to name the path, so that the user sees which file was looked for.
    EXPECT_NE(error.find("/nonexistent/analytics.db"), std::string::npos);
}

TEST_F(AnalyticsDir, ExpectationsSayWhatWasSentInstead) {
    AnalyticsSdk sdk(log, "");
    // expect() returns an empty text when the event was sent and a reason otherwise. A null SDK is
    // an accepted input with its own reason.
    EXPECT_EQ(AnalyticsReport::expect(nullptr, "session end"), "the game has no analytics SDK");
    EXPECT_EQ(AnalyticsReport::expect(&sdk, "session end"), "no analytics event was sent");
    sdk.addDesignEvent("LevelStart:levelNumber:1");
    EXPECT_EQ(AnalyticsReport::expect(&sdk, "design LevelStart:levelNumber:1"), "");
    // Only the number at the end differs, and that is already a mismatch: the whole text has to
    // agree. The reason quotes what was sent, so a small slip is easy to see.
    EXPECT_EQ(AnalyticsReport::expect(&sdk, "design LevelStart:levelNumber:2"),
              "not sent; the last events were: design LevelStart:levelNumber:1");
}
