/*
 * Checks how a session picks its launch scene, what --fresh-data deletes from the data folder, and
 * how the game copes with a data folder it cannot use. The fixture builds a throwaway assets
 * folder with one scene and fills in options_; a test adjusts those options, builds a GameSession
 * from them, silences the log echo and calls open() before it looks at scenes, the store or the
 * log. Where a test needs a second run on the same data, the earlier session sits in a block of
 * its own, so that it has ended before the next one starts.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/GameSession.h"
#include "engine/store/Store.h"
#include "game/state/GameConstants.h"
#include "support/WriteFile.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

using test::writeFile;

// A small assets folder of its own: the launch rules are tested apart from the shipped scenes.
class GameSessionLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("mp-session-" + std::to_string(getpid()));
        // Process ids come round again, so a folder left by a run that died before TearDown is
        // cleared first. Removing a path that does not exist is no error.
        fs::remove_all(root_);
        writeFile(root_ / "assets/settings.json", R"({"startScene": "Start"})");
        writeFile(root_ / "assets/scenes/Start.json", R"({"objects": [{"name": "StartRoot"}]})");
        // The data folder is only named here, not created: the first test finds log.txt in it, so
        // the session has to make it.
        options_.dataDir = (root_ / "data").string();
        options_.assetsDir = (root_ / "assets").string();
        // These options do not pass through parseOptions, which would derive this path from the
        // assets folder.
        options_.settingsPath = options_.assetsDir + "/settings.json";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    Options options_;
};

TEST_F(GameSessionLaunch, StartsTheSettingsStartScene) {
    GameSession s(options_);
    s.engine().log().setEcho(false);
    s.open();
    EXPECT_EQ(s.startupSceneName(), "Start");
    ASSERT_TRUE(s.startLaunchScene());
    EXPECT_EQ(s.engine().activeSceneName(), "Start");
    EXPECT_TRUE(fs::exists(root_ / "data/log.txt"));
}

TEST_F(GameSessionLaunch, LevelStartsTheGameplaySceneOrFailsWithAnError) {
    options_.level = 4;
    // 0 is the parsed default but can also be asked for, so the number alone does not tell whether
    // a level was given.
    options_.levelGiven = true;
    {
        // No other scene stands in for it: the run ends, as a --level that was not played.
        GameSession s(options_);
        s.engine().log().setEcho(false);
        s.open();
        EXPECT_FALSE(s.startLaunchScene());
        // The static level is set even though no scene loaded, and it outlives the session. The
        // second half therefore asks for 2, a different number, to show that it is set again.
        EXPECT_EQ(GameConstants::activeLevel, 4);
        EXPECT_TRUE(s.engine().log().hasPart("--level 4: the gameplay scene did not load"));
    }
    writeFile(root_ / "assets/scenes/GamePlay.json", R"({"objects": [{"name": "Levels"}]})");
    options_.level = 2;
    options_.levelGiven = true;
    GameSession s(options_);
    s.engine().log().setEcho(false);
    s.open();
    ASSERT_TRUE(s.startLaunchScene());
    EXPECT_EQ(GameConstants::activeLevel, 2);
    EXPECT_EQ(s.engine().activeSceneName(), "GamePlay");
}

TEST_F(GameSessionLaunch, FreshDataRemovesOnlyTheGamesOwnFilesAndTheStoreSurvivesOtherwise) {
    {
        GameSession s(options_);
        s.engine().log().setEcho(false);
        s.open();
        s.engine().service<Store>()->setInt("unlockedLevels", 5);
    }  // leaving the session runs the quit path: the store is flushed
    writeFile(root_ / "data/stray.txt", "x");
    writeFile(root_ / "data/old/store.db", "a folder of the player's, not ours");
    writeFile(root_ / "data/log.txt.1", "an old log");
    writeFile(root_ / "data/store.db.damaged-20260101T000000Z", "moved aside by an earlier run");
    writeFile(root_ / "data/analytics.db-wal", "a sidecar");
    {
        GameSession s(options_);
        s.engine().log().setEcho(false);
        s.open();
        // The fallback is 1, so a 5 can only have come from the file the first session flushed.
        EXPECT_EQ(s.engine().service<Store>()->getInt("unlockedLevels", 1), 5);
    }
    options_.freshData = true;
    GameSession s(options_);
    s.engine().log().setEcho(false);
    s.open();
    EXPECT_TRUE(fs::exists(root_ / "data/stray.txt")) << "--fresh-data removes only the game's own files";
    EXPECT_TRUE(fs::exists(root_ / "data/old/store.db"));
    EXPECT_FALSE(fs::exists(root_ / "data/log.txt.1"));
    EXPECT_FALSE(fs::exists(root_ / "data/store.db.damaged-20260101T000000Z"));
    EXPECT_EQ(s.engine().service<Store>()->getInt("unlockedLevels", 1), 1);
    // Whole names decide, not prefixes: log.txt.1 belongs to the game but log.txt.2 does not, and
    // a damaged copy may carry a counter such as -2 after its time stamp.
    for (const char* own : {"store.db", "store.db-wal", "analytics.db", "analytics.db-shm", "log.txt", "log.txt.1",
                            "store.db.new", "analytics.db.damaged-20260101T000000Z-2", "consent.json",
                            "consent.json.tmp"})
        EXPECT_TRUE(GameSession::isOwnDataFile(own)) << own;
    for (const char* other : {"notes.txt", "store.db.bak", "mystore.db", "log.txt.2", "analytics.dbx", "settings.json"})
        EXPECT_FALSE(GameSession::isOwnDataFile(other)) << other;
}

TEST_F(GameSessionLaunch, FreshDataNeverEmptiesAHomeFolder) {
    const fs::path home = root_ / "home";
    writeFile(home / "precious.txt", "keep me");
    // The pointer leads into the environment, which setenv may change, so the value is copied
    // first. Afterwards oldHome only tells whether HOME was set at all.
    const char* oldHome = std::getenv("HOME");
    const std::string saved = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    options_.dataDir = home.string();
    options_.freshData = true;
    {
        GameSession s(options_);
        s.engine().log().setEcho(false);
        s.open();
        EXPECT_TRUE(s.engine().log().hasPart("--fresh-data refused"));
    }
    if (oldHome) setenv("HOME", saved.c_str(), 1);
    else unsetenv("HOME");
    EXPECT_TRUE(fs::exists(home / "precious.txt"));
}

TEST_F(GameSessionLaunch, AnUnusableDataDirIsLoggedAndTheGameGoesOn) {
    // A plain file as the parent makes creating the folder fail for every user, root included,
    // which a permission bit would not do.
    writeFile(root_ / "blocker", "a file where the data dir should be");
    options_.dataDir = (root_ / "blocker/data").string();
    GameSession s(options_);
    s.engine().log().setEcho(false);
    s.open();
    EXPECT_TRUE(s.engine().log().hasPart("could not be created"));
    ASSERT_TRUE(s.startLaunchScene());
    s.frame();
    s.engine().service<Store>()->setInt("rateUs", 1);
    s.quit();
}

}  // namespace
}  // namespace mp
