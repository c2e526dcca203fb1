// The log stays bounded: one line per line, runs of repeats counted, the file rotated.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

using namespace mp;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct LogFile : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("mp-log-" + std::to_string(::getpid()));
    fs::path file = dir / "log.txt";
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(LogFile, RepeatsAreWrittenOnceWithTheirCountOnConsoleAndFile) {
    const fs::path console = dir / "stderr.txt";
    std::fflush(stderr);
    const int saved = ::dup(2);
    std::FILE* sink = std::fopen(console.c_str(), "w");
    ::dup2(::fileno(sink), 2);
    {
        Log log;
        ASSERT_TRUE(log.openFile(file.string()));
        log.info("Vehicle 1");
        const size_t mid = log.size();
        for (int i = 0; i < 4; ++i) log.info("Vehicle 1");
        log.error("Vehicle 1");  // same text, other level: a new line
        log.info("Vehicle 2");
        log.info("Vehicle 2");

        // Memory keeps one entry a run, yet counts and indices see every line written.
        EXPECT_EQ(log.lines().size(), 3u);
        EXPECT_EQ(log.size(), 8u);
        EXPECT_EQ(log.count("Vehicle 1"), 6u);
        EXPECT_EQ(log.count("Vehicle 1", mid), 5u) << "a run that began before `since` counts from there on";
        EXPECT_EQ(log.count("Vehicle 2", 7), 1u);
        EXPECT_TRUE(log.has("Vehicle 2", 7));
        EXPECT_FALSE(log.has("Vehicle 2", 8));
    }  // the open run's count is written when the log closes
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(sink);
    const std::string expected =
        "Vehicle 1\n(the line above was repeated 4 more times)\nERROR: Vehicle 1\nVehicle 2\n"
        "(the line above was repeated 1 more time)\n";
    EXPECT_EQ(slurp(file), expected);
    EXPECT_EQ(slurp(console), expected);
}

TEST_F(LogFile, AMultiLineTextIsOneLine) {
    Log log;
    log.setEcho(false);
    ASSERT_TRUE(log.openFile(file.string()));
    log.error("Scene failed:\n  /A/B: bad field\r\n  /A/C: unknown type\n");
    const std::string one = "Scene failed: | /A/B: bad field | /A/C: unknown type";
    EXPECT_TRUE(log.has(one));
    EXPECT_EQ(slurp(file), "ERROR: " + one + "\n");
}

TEST_F(LogFile, RotatesAtItsSizeKeepingOneOldFile) {
    {
        Log log;
        log.setEcho(false);
        log.setRotateBytes(1000);
        ASSERT_TRUE(log.openFile(file.string()));
        for (int i = 0; i < 500; ++i) log.info("line number " + std::to_string(i) + " of a long run of lines");
    }
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(fs::exists(dir / "log.txt.1"));
    EXPECT_FALSE(fs::exists(dir / "log.txt.2"));
    EXPECT_LT(fs::file_size(file), 1000u);
    EXPECT_LT(fs::file_size(dir / "log.txt.1"), 1100u);
    EXPECT_NE(slurp(file).find("line number 499 "), std::string::npos) << "the newest lines are in log.txt";

    // A file already past the size from an earlier run is rotated when it is opened.
    Log again;
    again.setEcho(false);
    again.setRotateBytes(10);
    ASSERT_TRUE(again.openFile(file.string()));
    again.info("fresh");
    EXPECT_EQ(slurp(file), "fresh\n");
}

}  // namespace
