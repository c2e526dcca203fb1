/*
 * Exercises the key and integer store against real files in a scratch directory. Edits are visible
 * at once in the Store that made them, but reach the file only through a flush, an engine quit or
 * the Store's orderly end. To see what is really on disk, the tests open a second Store on the
 * same path while the first is still alive. The last test covers places where no file can be
 * opened: the store then works from memory and logs a single error for each failed open.
 */
#include "engine/store/Store.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/TestTypes.h"

namespace mp {
namespace {

// The directory must be declared before the path, whose initialiser calls it.
struct StoreTest : ::testing::Test {
    test::TempDir dir;
    Log log;
    std::string path = dir.file("store.db");
    StoreTest() { log.setEcho(false); }

    // Counts lines of error level only, so notes of other levels do not fail a test.
    size_t errors() const {
        size_t n = 0;
        for (auto& l : log.lines()) n += l.level == Log::Level::Error;
        return n;
    }
};

TEST_F(StoreTest, ReadsWithDefaultsWritesAndDeletes) {
    Store s(log);
    ASSERT_TRUE(s.open(path));
    EXPECT_EQ(s.getInt("unlockedLevels"), 0);      // no default named: 0
    EXPECT_EQ(s.getInt("unlockedLevels", 1), 1);   // the named default
    EXPECT_FALSE(s.hasKey("unlockedLevels"));

    s.setInt("unlockedLevels", 3);
    EXPECT_TRUE(s.hasKey("unlockedLevels"));
    EXPECT_EQ(s.getInt("unlockedLevels", 1), 3);
    s.setInt("unlockedLevels", 0);                  // a stored 0 is not a missing key
    EXPECT_TRUE(s.hasKey("unlockedLevels"));
    EXPECT_EQ(s.getInt("unlockedLevels", 1), 0);

    s.deleteKey("unlockedLevels");
    EXPECT_FALSE(s.hasKey("unlockedLevels"));
    EXPECT_EQ(s.getInt("unlockedLevels", 7), 7);
    s.deleteKey("neverWritten");                    // harmless
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(errors(), 0u);
    // No file with this suffix may remain beside the store once it has been opened and flushed.
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST_F(StoreTest, ValuesReachTheFileOnlyWhenFlushed) {
    Store writer(log);
    ASSERT_TRUE(writer.open(path));
    writer.setInt("rateUs", 1);
    // The two ends of the int range must survive the trip through the file unchanged.
    writer.setInt("low", INT_MIN);
    writer.setInt("high", INT_MAX);
    writer.setInt("x'); DROP TABLE prefs; --", 5);  // keys are data, never SQL
    writer.setInt("", -1);
    {
        // A new Store has none of the writer's memory, so what it reports comes from the file. The
        // block closes it before the writer flushes again.
        Store reader(log);
        ASSERT_TRUE(reader.open(path));
        EXPECT_FALSE(reader.hasKey("rateUs"));
    }
    ASSERT_TRUE(writer.flush());
    EXPECT_FALSE(writer.hasUnflushedChanges());
    {
        Store reader(log);
        ASSERT_TRUE(reader.open(path));
        EXPECT_EQ(reader.getInt("rateUs"), 1);
        EXPECT_EQ(reader.getInt("low"), INT_MIN);
        EXPECT_EQ(reader.getInt("high"), INT_MAX);
        EXPECT_EQ(reader.getInt("x'); DROP TABLE prefs; --"), 5);
        EXPECT_EQ(reader.getInt("", 0), -1);
    }

    writer.deleteKey("rateUs");
    // Deletes and overwrites wait for a flush just as new keys do: the file keeps rateUs and the
    // old maximum until then.
    writer.setInt("high", 2);
    {
        Store reader(log);
        ASSERT_TRUE(reader.open(path));
        EXPECT_TRUE(reader.hasKey("rateUs"));  // the delete is not flushed yet
        EXPECT_EQ(reader.getInt("high"), INT_MAX);
    }
    ASSERT_TRUE(writer.flush());
    {
        Store reader(log);
        ASSERT_TRUE(reader.open(path));
        EXPECT_FALSE(reader.hasKey("rateUs"));
        EXPECT_EQ(reader.getInt("high"), 2);
    }

    // The wipe and the later write go out in one flush, so their order has to be kept; wiping last
    // would lose the privacy key as well.
    writer.deleteAll();
    writer.setInt("privacy", 1);  // written after the wipe, so it stays
    EXPECT_EQ(writer.getInt("high", 9), 9);
    ASSERT_TRUE(writer.flush());
    Store reader(log);
    ASSERT_TRUE(reader.open(path));
    EXPECT_FALSE(reader.hasKey("high"));
    EXPECT_FALSE(reader.hasKey("low"));
    EXPECT_EQ(reader.getInt("privacy"), 1);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(StoreTest, EngineQuitFlushesUnflushedWrites) {
    // The engine has a log of its own, apart from the fixture's, and the store it owns reports
    // there.
    Engine engine(test::typesOf<test::noTypes>());
    engine.log().setEcho(false);
    Store& store = engine.emplaceService<Store>(engine.log());
    ASSERT_EQ(engine.service<Store>(), &store);
    ASSERT_TRUE(store.open(path));
    store.setInt("unlockedLevels", 4);
    // An ordinary frame runs with a change pending and must not write it, which the next Store
    // opened on the file confirms.
    engine.frame(1.0f / 60.0f);

    Store before(log);
    ASSERT_TRUE(before.open(path));
    EXPECT_FALSE(before.hasKey("unlockedLevels"));

    engine.quit();
    // The engine object is still alive here, so it is quit() that flushed and not the store's
    // destructor.
    EXPECT_FALSE(store.hasUnflushedChanges());
    Store after(log);
    ASSERT_TRUE(after.open(path));
    EXPECT_EQ(after.getInt("unlockedLevels"), 4);
}

TEST_F(StoreTest, WritesBeforeOpenWinOverTheFile) {
    {
        Store s(log);
        ASSERT_TRUE(s.open(path));
        s.setInt("a", 1);
        s.setInt("b", 2);
        s.setInt("c", 3);
    }  // an orderly end flushes
    Store s(log);
    // Edits made before the open are laid over what the file holds. The file has a=1, b=2 and c=3;
    // with a set to 10 and b deleted, the result is a=10, no b, and c=3 untouched. The delete has
    // to be remembered as an edit, or b would come back from the file.
    s.setInt("a", 10);
    s.deleteKey("b");
    ASSERT_TRUE(s.open(path));
    EXPECT_EQ(s.getInt("a"), 10);
    EXPECT_FALSE(s.hasKey("b"));
    EXPECT_EQ(s.getInt("c"), 3);
    ASSERT_TRUE(s.flush());
    Store again(log);
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.getInt("a"), 10);
    EXPECT_FALSE(again.hasKey("b"));

    // Moving to another file leaves the first one's values behind.
    ASSERT_TRUE(again.open(dir.file("other.db")));
    // This Store made no edits of its own, so nothing is pending to carry over: a and c were
    // values loaded from the first file.
    EXPECT_FALSE(again.hasKey("a"));
    EXPECT_FALSE(again.hasKey("c"));
}

TEST_F(StoreTest, UnusablePlaceKeepsWorkingInMemoryWithOneError) {
    // Tests run as root, so a read-only directory would not stop us: put the store under a file.
    std::ofstream(dir.file("plain")) << "x";
    Store s(log);
    // A plain file cannot have children, so this path fails for any user, root included.
    EXPECT_FALSE(s.open(dir.file("plain") + "/store.db"));
    ASSERT_EQ(errors(), 1u);
    EXPECT_NE(log.lines().back().text.find(dir.file("plain") + "/store.db"), std::string::npos);
    EXPECT_FALSE(s.isPersistent());

    s.setInt("unlockedLevels", 2);
    EXPECT_EQ(s.getInt("unlockedLevels"), 2);
    EXPECT_FALSE(s.flush());  // reported as not written, but not logged again
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(errors(), 1u);

    // The store's path is a directory.
    std::filesystem::create_directory(dir.file("adir"));
    Store t(log);
    EXPECT_FALSE(t.open(dir.file("adir")));
    // The second Store logs its own failure, which makes two in the shared log; being quiet after
    // the first error applies per Store.
    EXPECT_EQ(errors(), 2u);
    // The directory must stay where it is and not be renamed as a damaged store file would be.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("adir")));
}

}  // namespace
}  // namespace mp
