// The real binary: a scenario plays two attempts at level 4 and quits (the exit is reported from
// the scene it leaves), then --analytics-report and --analytics-dump read the same data dir back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Runs the built program in separate processes that pass results on through the data directory:
// the first run writes events there, the next two read them back. run() goes through the shell and
// returns standard output alone, dropping the error stream, so the report table can be compared
// exactly. status receives the raw pclose result, or -1 if the process could not be opened, and
// the test only compares it with 0.
std::string run(const std::string& args, int& status) {
    std::string cmd = std::string("env -u DISPLAY ") + MP_BINARY + " " + args + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        status = pclose(p);
    } else {
        status = -1;
    }
    return out;
}

}  // namespace

TEST(AnalyticsCommandLine, ReportAndDumpReadWhatARunStored) {
    fs::path dir = fs::temp_directory_path() / ("mp-analytics-cli-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // GamePlay first starts at level 1 and reports it, and the level is set to 4 only afterwards,
    // hence the single start for level 1 in the report. The frames after each restart let the new
    // attempt begin before it is failed or completed.
    std::ofstream(dir / "run.scn") << "start GamePlay\n"
                                      "frames 1\n"
                                      "set GameConstants.activeLevel 4\n"
                                      "call GamePlayManager.restartGameWithAd\n"
                                      "frames 2\n"
                                      "call GamePlayManager.GameOver\n"
                                      "call GamePlayManager.restartGame\n"
                                      "frames 2\n"
                                      "call GamePlayManager.LevelComplete\n";
    const std::string data = " --data-dir " + (dir / "data").string();
    int status = 0;
    run("--headless --fresh-data --scenario " + (dir / "run.scn").string() + data, status);
    // The checks below read what this run stored, so they mean nothing if it failed.
    ASSERT_EQ(status, 0);

    EXPECT_EQ(run("--analytics-report" + data, status),
              "level  starts  completions  failures\n"
              "    1       1            0         0\n"
              "    4       2            1         1\n");
    EXPECT_EQ(status, 0);

    std::string dump = run("--analytics-dump" + data, status);
    EXPECT_EQ(status, 0);
    // Searched as one block, so the events must follow each other in exactly this order, while
    // other text may stand around them.
    EXPECT_NE(dump.find("progression start LevelStart Level 1\n"
                        "design LevelStart:levelNumber:1\n"
                        "progression start LevelStart Level 4\n"
                        "design LevelStart:levelNumber:1\n"
                        "progression fail LevelFail Level 4\n"
                        "design LevelFail:levelNumber:4\n"
                        "progression start LevelStart Level 4\n"
                        "design LevelStart:levelNumber:1\n"
                        "progression complete LevelComplete Level 4\n"
                        "design LevelComplete:levelNumber:4\n"
                        "design GameExitted:GamePlay:1\n"),
              std::string::npos)
        << dump;

    run("--analytics-report --data-dir " + (dir / "nothing-here").string(), status);
    EXPECT_NE(status, 0);  // no database: said on stderr, not an empty table
    fs::remove_all(dir);
}
