/*
 * Checks how a scenario's waiting turns into frames and what is left after quitting. The fixture
 * opens a GameSession on a data folder of its own; the clock tests wrap it in a ScenarioContext,
 * whose advance calls return an empty string on success and the reason on failure. framesRun()
 * adds up over the whole test, and the numbers rest on 60 frames to a second at time scale 1.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/GameSession.h"
#include "app/ScenarioContext.h"
#include "engine/store/Store.h"
#include "support/SourceTreeOptions.h"

namespace mp {
namespace {

class ScenarioClock : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("mp-clock-" + std::to_string(getpid()));
        Options o = test::sourceTreeOptions(dir_.string());
        session_ = std::make_unique<GameSession>(o);
        session_->engine().log().setEcho(false);
        session_->open();
    }
    void TearDown() override {
        // The session must end before its folder goes, because ending it flushes the store into
        // that folder.
        session_.reset();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::unique_ptr<GameSession> session_;
};

TEST_F(ScenarioClock, WaitCountsWholeFramesOfGameTime) {
    ScenarioContext ctx(*session_);
    EXPECT_EQ(ctx.advanceGameTime(1.0), "");
    EXPECT_EQ(ctx.framesRun(), 60);
    EXPECT_EQ(ctx.advanceGameTime(0.0), "");
    EXPECT_EQ(ctx.framesRun(), 60);
    // Half speed: a second of game time takes twice the frames.
    session_->engine().time().timeScale = 0.5f;
    // The count carries on from the first wait: 60 frames plus 120 at half speed make 180.
    EXPECT_EQ(ctx.advanceGameTime(1.0), "");
    EXPECT_EQ(ctx.framesRun(), 180);
    // A part of a frame is a whole frame.
    session_->engine().time().timeScale = 1.0f;
    EXPECT_EQ(ctx.advanceGameTime(0.001), "");
    EXPECT_EQ(ctx.framesRun(), 181);
}

TEST_F(ScenarioClock, WaitFailsRatherThanHangWhilePaused) {
    ScenarioContext ctx(*session_);
    session_->engine().time().timeScale = 0.0f;
    // At scale 0 no number of frames would add up to two seconds, so the wait is refused before it
    // runs a single one.
    std::string why = ctx.advanceGameTime(2.0);
    EXPECT_NE(why.find("time scale is 0"), std::string::npos) << why;
    EXPECT_EQ(ctx.framesRun(), 0);
    // frames still advance while paused.
    EXPECT_EQ(ctx.advanceFrames(5), "");
    EXPECT_EQ(ctx.framesRun(), 5);
}

TEST_F(ScenarioClock, NoFrameRunsOnceTheGameHasQuit) {
    ScenarioContext ctx(*session_);
    session_->engine().requestQuit();
    EXPECT_NE(ctx.advanceFrames(1).find("has quit"), std::string::npos);
    EXPECT_NE(ctx.advanceGameTime(1).find("has quit"), std::string::npos);
}

TEST_F(ScenarioClock, QuitFlushesTheStore) {
    Store* store = session_->engine().service<Store>();
    ASSERT_TRUE(store);
    store->setInt("unlockedLevels", 4);
    session_->quit();
    EXPECT_FALSE(store->hasUnflushedChanges());
    // A second Store reads the file itself, so the 4 proves that the value reached the disk and
    // not just the first store's memory.
    Store reread(session_->engine().log());
    reread.open((dir_ / "store.db").string());
    EXPECT_EQ(reread.getInt("unlockedLevels", 0), 4);
}

}  // namespace
}  // namespace mp
