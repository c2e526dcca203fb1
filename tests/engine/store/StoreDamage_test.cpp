/*
 * Damages a store file in many ways and checks that opening it still succeeds, with defaults in
 * place of the old values. Each parameterised case supplies a function that leaves a bad file at
 * the given path; the shared test body then opens it, finds the renamed original and compares it
 * byte for byte. One error line must name both the store and the renamed file, and the fresh store
 * must accept and keep a write. A separate test damages the same path twice to show that the
 * second rescue does not overwrite the first.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace fs = std::filesystem;

namespace mp {
namespace {

// Stream buffer iterators copy raw bytes, whitespace included, which the exact comparison of
// damaged files needs.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A real store of several pages, so that cutting it loses table pages, not just padding.
void writeGoodStore(const std::string& path) {
    // Each key is 61 to 63 characters long, so 400 of them fill more than 24,000 bytes. The store
    // closes when this function returns, before a case starts to damage the file.
    Log log;
    log.setEcho(false);
    Store s(log);
    ASSERT_TRUE(s.open(path));
    for (int i = 0; i < 400; ++i) s.setInt("progress.key.number." + std::to_string(i) + std::string(40, 'x'), i);
    s.setInt("unlockedLevels", 5);
    ASSERT_TRUE(s.flush());
}

// Goes straight to SQLite, past the store's own checks, to write what the store would not.
// sqlite3_open creates the file if there is none, which the cases with a foreign table rely on.
void sqlExec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

struct DamageCase {
    const char* name;
    std::function<void(const std::string& path)> damage;
};

class StoreDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(StoreDamage, MovesTheFileAsideAndStartsFromDefaults) {
    test::TempDir dir;
    const std::string path = dir.file("store.db");
    GetParam().damage(path);
    // Taken before the open, since that moves the file away and puts a new one at the same path.
    const std::string damagedBytes = readAll(path);

    Log log;
    log.setEcho(false);
    Store s(log);
    EXPECT_TRUE(s.open(path));
    EXPECT_EQ(s.getInt("unlockedLevels", 1), 1);
    EXPECT_FALSE(s.hasKey("unlockedLevels"));

    ASSERT_EQ(log.size(), 1u);
    const Log::Line& line = log.lines()[0];
    EXPECT_EQ(line.level, Log::Level::Error);
    // The space after the path matters: the renamed file's name starts with the same path, so
    // without it that name alone would satisfy the check.
    EXPECT_NE(line.text.find(path + " "), std::string::npos) << line.text;

    // A write-ahead log moved along with the store would share the prefix, and directory order is
    // unspecified, so such names are skipped to find the database itself.
    std::string aside;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("store.db.damaged-", 0) == 0 &&
            e.path().filename().string().find("-wal") == std::string::npos)
            aside = e.path().string();
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(line.text.find(aside), std::string::npos) << line.text;
    EXPECT_EQ(readAll(aside), damagedBytes);

    // The fresh store is a working one.
    s.setInt("unlockedLevels", 2);
    ASSERT_TRUE(s.flush());
    Store again(log);
    EXPECT_TRUE(again.open(path));
    EXPECT_EQ(again.getInt("unlockedLevels"), 2);
    // Still the single line from the first open: the write, the flush and the second open added
    // none.
    EXPECT_EQ(log.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoreDamage,
    ::testing::Values(
        DamageCase{"TruncatedToHalf",
                   [](const std::string& p) {
                       writeGoodStore(p);
                       fs::resize_file(p, fs::file_size(p) / 2);
                   }},
        DamageCase{"TruncatedInsideTheHeader",
                   [](const std::string& p) {
                       writeGoodStore(p);
                       // SQLite's file header is 100 bytes long, so 60 bytes end inside it.
                       fs::resize_file(p, 60);
                   }},
        DamageCase{"GarbageBytes",
                   [](const std::string& p) {
                       std::string junk;
                       // A fixed formula keeps the junk the same on each run; it starts 7, 138,
                       // 13, and because 131 is odd it passes through all 256 byte values.
                       for (int i = 0; i < 8192; ++i) junk.push_back(static_cast<char>((i * 131 + 7) & 0xff));
                       writeAll(p, junk);
                   }},
        DamageCase{"EmptyFile", [](const std::string& p) { writeAll(p, ""); }},
        DamageCase{"TextFile", [](const std::string& p) { writeAll(p, "unlockedLevels=5\n"); }},
        DamageCase{"OverwrittenPages",
                   [](const std::string& p) {
                       writeGoodStore(p);
                       // Opening for both reading and writing keeps the existing contents; output
                       // mode alone would truncate the file to nothing.
                       std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
                       f.seekp(4096);  // the whole table root page
                       f << std::string(4096, '\x5a');
                   }},
        DamageCase{"WrongTable",
                   [](const std::string& p) {
                       // A sound SQLite database, but without the prefs table, so file integrity
                       // alone is not enough to accept it.
                       sqlExec(p, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)");
                   }},
        DamageCase{"WrongColumns",
                   [](const std::string& p) {
                       sqlExec(p, "CREATE TABLE prefs(k TEXT, v REAL); INSERT INTO prefs VALUES('unlockedLevels', 5.5)");
                   }},
        DamageCase{"ValueNotAnInteger",
                   [](const std::string& p) {
                       writeGoodStore(p);
                       // One unreadable value among 401 rows is enough for the whole file to be
                       // set aside.
                       sqlExec(p, "UPDATE prefs SET value = 'five' WHERE key = 'unlockedLevels'");
                   }},
        DamageCase{"ValueBeyond32Bits",
                   [](const std::string& p) {
                       writeGoodStore(p);
                       // This is 2 to the power 32, which SQLite stores without trouble as a
                       // 64-bit integer. Cut to 32 bits it would read as 0, a plausible but wrong
                       // level count.
                       sqlExec(p, "UPDATE prefs SET value = 4294967296 WHERE key = 'unlockedLevels'");
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(StoreDamageTwice, KeepsEveryDamagedFileApart) {
    test::TempDir dir;
    const std::string path = dir.file("store.db");
    Log log;
    log.setEcho(false);
    for (int i = 0; i < 2; ++i) {
        // On the second pass this overwrites the healthy store that the first open left at the
        // path; the earlier Store has already been closed at the end of its loop body.
        writeAll(path, "not a database at all, attempt " + std::to_string(i) + std::string(200, '!'));
        Store s(log);
        EXPECT_TRUE(s.open(path));
    }
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir.path()))
        aside += e.path().filename().string().rfind("store.db.damaged-", 0) == 0;
    EXPECT_EQ(aside, 2);
    EXPECT_EQ(log.size(), 2u);
}

}  // namespace
}  // namespace mp
