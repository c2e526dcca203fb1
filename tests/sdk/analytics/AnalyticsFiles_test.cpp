// The analytics database is checked at start as the store checks its own: a damaged or foreign file
// is moved aside untouched with its -wal and -shm, never adopted or appended to; and on a nearly
// full disk the events wait in memory so that the store keeps its room.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/core/Log.h"
#include "sdk/analytics/AnalyticsSdk.h"

namespace fs = std::filesystem;
using namespace mp;

namespace {

// Reads in binary mode so that the comparison covers the exact bytes. A missing file gives an
// empty string, which cannot equal the non-empty contents the tests expect.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns nothing because ASSERT_ macros leave a function with a plain return. A failure here ends
// only this helper, not the test that called it, though the test is still marked as failed.
void sql(const fs::path& db, const char* text) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, text, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    // The handle is closed before the test reads the file's bytes or puts its own sidecars beside
    // it.
    sqlite3_close(h);
}

struct AnalyticsFiles : ::testing::Test {
    Log log;
    fs::path dir;
    void SetUp() override {
        log.setEcho(false);
        // The process id keeps runs side by side apart. The name is the same for every test of
        // this fixture, so the folder is emptied before each one.
        dir = fs::temp_directory_path() / ("mp-analytics-files-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path db() const { return dir / AnalyticsSdk::kFileName; }
    // Lists only main files that were moved aside. Sidecars carry the same mark in their names and
    // are skipped, so a database moved with its -wal and -shm counts as one.
    std::vector<fs::path> aside() const {
        std::vector<fs::path> out;
        for (auto& f : fs::directory_iterator(dir)) {
            const std::string n = f.path().filename().string();
            if (n.find(".damaged-") != std::string::npos && n.find("-wal") == std::string::npos &&
                n.find("-shm") == std::string::npos)
                out.push_back(f.path());
        }
        return out;
    }
};

TEST_F(AnalyticsFiles, DamagedOrForeignFilesAreMovedAsideUntouchedWithTheirSidecars) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the path as an argument.
        void (*make)(const fs::path& db);
        const char* said;
    };
    const Case cases[] = {
        {"bytes that are no database",
         [](const fs::path& p) { std::ofstream(p, std::ios::binary) << std::string(5000, 'x'); }, "is damaged"},
        {"another program's database",
         [](const fs::path& p) { sql(p, "CREATE TABLE prefs(key TEXT, value INTEGER); INSERT INTO prefs VALUES('a', 1)"); },
         "not ours"},
        {"a database whose events table is not ours",
         [](const fs::path& p) { sql(p, "CREATE TABLE events(x TEXT); INSERT INTO events VALUES('theirs')"); },
         "not ours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copies moved aside in the previous row would otherwise be counted again, and aside()
        // would find more than one.
        for (auto& f : fs::directory_iterator(dir)) fs::remove_all(f.path());
        c.make(db());
        // Written only after make() has closed its database, so that SQLite does not meet these
        // invented sidecars before the SDK does.
        std::ofstream(db().string() + "-wal", std::ios::binary) << "their wal";
        std::ofstream(db().string() + "-shm", std::ios::binary) << "their shm";
        const std::string before = readAll(db());
        // Two rows expect "not ours". Searching from this position keeps the earlier row's message
        // from satisfying the later one.
        const size_t logged = log.size();
        {
            // The inner scope destroys the SDK before the files are examined.
            AnalyticsSdk sdk(log, dir.string());
            ASSERT_TRUE(sdk.isPersistent());
            sdk.addDesignEvent("ours");
        }
        EXPECT_TRUE(log.hasPart(c.said, logged));
        auto moved = aside();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(readAll(moved[0]), before) << "moved aside untouched";
        EXPECT_EQ(readAll(moved[0].string() + "-wal"), "their wal");
        EXPECT_EQ(readAll(moved[0].string() + "-shm"), "their shm");
    }
}

TEST_F(AnalyticsFiles, TwoDamagedFilesInOneSecondKeepBothCopies) {
    for (const char* bytes : {"first damaged file", "second damaged file"}) {
        // In the second round this overwrites the good database that the first SDK left, so there
        // is a damaged file to move aside again. The rounds follow each other closely, so a name
        // made from the second alone could clash.
        std::ofstream(db(), std::ios::binary) << bytes << std::string(4000, '-');
        AnalyticsSdk sdk(log, dir.string());
        EXPECT_TRUE(sdk.isPersistent());
    }
    auto moved = aside();
    ASSERT_EQ(moved.size(), 2u);
    std::set<std::string> contents;
    // Sixteen characters are enough to tell the two texts apart. A set of two also shows that
    // neither copy replaced the other.
    for (auto& m : moved) contents.insert(readAll(m).substr(0, 16));
    EXPECT_EQ(contents, (std::set<std::string>{"first damaged fi", "second damaged f"}));
}

TEST_F(AnalyticsFiles, OurOwnFileIsKeptAndAppendedTo) {
    {
        AnalyticsSdk sdk(log, dir.string());
        sdk.addDesignEvent("first run");
    }
    {
        // Opens the file that the first run closed; it has to be recognised and left in place.
        AnalyticsSdk sdk(log, dir.string());
        sdk.addDesignEvent("second run");
    }
    EXPECT_TRUE(aside().empty());
    EXPECT_FALSE(log.hasPart("damaged"));
}

TEST_F(AnalyticsFiles, ANearlyFullDiskLeavesTheRoomToTheStore) {
    AnalyticsSdk sdk(log, dir.string());
    long long free = 1 << 20;  // 1 MiB left: below what the store is kept
    // Captures by reference, so changing the local later changes what the SDK is told at its next
    // check.
    sdk.freeSpace = [&free](const std::string&) { return free; };
    sdk.addDesignEvent("a");
    sdk.addDesignEvent("b");
    EXPECT_EQ(sdk.unsavedCount(), 2u);
    EXPECT_EQ(log.countPart("nearly full"), 1u) << "said once";
    free = AnalyticsSdk::kStoreReserveBytes * 4;
    // One new event is enough to write out all three: the count falls from 2 to 0, not to 1.
    sdk.addDesignEvent("c");
    EXPECT_EQ(sdk.unsavedCount(), 0u) << "with room again the waiting events are written, in order";
    EXPECT_TRUE(log.hasPart("takes events again"));
}

}  // namespace
