// The store on bad media, played by a SQLite file layer that fails the way the medium would (a
// read-only folder, a full disk): what can be read is read, the game plays on in memory, one line
// says so, and the flush is retried until it succeeds.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "support/FaultyVfs.h"
#include "support/TestTypes.h"

namespace mp {
namespace {

using test::FaultyVfs;

void saveProgress(const std::string& path, int unlocked) {
    Log log;
    log.setEcho(false);
    Store s(log);
    ASSERT_TRUE(s.open(path));
    s.setInt("unlockedLevels", unlocked);
    ASSERT_TRUE(s.flush());
}

int reread(const std::string& path) {
    Log log;
    log.setEcho(false);
    Store s(log);
    s.open(path);
    return s.getInt("unlockedLevels", -1);
}

TEST(StoreMedia, BadMediaKeepProgressReadableAndSaveItOnceTheyRecover) {
    struct Case {
        const char* what;
        FaultyVfs::Mode atOpen;   // the medium when the game starts
        FaultyVfs::Mode later;    // the medium while it plays
        bool opensForWriting;
    };
    const Case cases[] = {
        {"read-only folder from the start", FaultyVfs::Mode::ReadOnly, FaultyVfs::Mode::ReadOnly, false},
        {"full disk from the start", FaultyVfs::Mode::Full, FaultyVfs::Mode::Full, true},
        {"disk fills during play", FaultyVfs::Mode::Healthy, FaultyVfs::Mode::Full, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = dir.file("store.db");
        saveProgress(path, 5);

        Engine engine(test::typesOf<test::noTypes>());
        Log& log = engine.log();
        log.setEcho(false);
        {
            FaultyVfs vfs(dir.path());
            vfs.set(c.atOpen);
            Store store(log);
            store.retrySeconds = 0;
            EXPECT_EQ(store.open(path), c.opensForWriting);
            EXPECT_EQ(store.getInt("unlockedLevels", 1), 5) << "the saved progress is read";

            vfs.set(c.later);
            store.setInt("unlockedLevels", 6);
            EXPECT_FALSE(store.flush());
            store.setInt("unlockedLevels", 7);
            EXPECT_FALSE(store.flush());
            store.endFrame(engine);
            EXPECT_EQ(store.getInt("unlockedLevels", 1), 7) << "play goes on in memory";
            EXPECT_EQ(log.countPart("store: cannot write"), 1u) << "said once";

            vfs.set(FaultyVfs::Mode::Healthy);
            store.endFrame(engine);  // the retry on its own, no flush asked for
            EXPECT_FALSE(store.hasUnflushedChanges());
            EXPECT_TRUE(log.hasPart("takes writes again"));
        }
        EXPECT_EQ(reread(path), 7) << "the run's progress reached the file";
    }
}

}  // namespace
}  // namespace mp
