// Level 1 end to end through the real game and the scenario language: the built game plays
// scenarios/level1_autoplay.scn headless. Skipped while the scenario language has no autoplay.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/ScenarioCommandTable.h"

namespace {

TEST(Level1Scenario, AutoplayCompletesTheLevelWithinItsTime) {
    if (!mp::ScenarioCommandTable::standard().find("autoplay"))
        GTEST_SKIP() << "the scenario language has no autoplay command in this build";
    if (!std::filesystem::exists(MP_BINARY)) GTEST_SKIP() << MP_BINARY << " is not built";
    // The process id keeps test processes running at the same time out of each other's data.
    const std::string dataDir =
        (std::filesystem::temp_directory_path() / ("mp-level1-scn-" + std::to_string(getpid()))).string();
    // popen pipes only standard output, so 2>&1 is what brings error messages into the captured
    // text.
    const std::string cmd = std::string("env -u DISPLAY '") + MP_BINARY + "' --headless --scenario '" +
                            MP_SOURCE_DIR + "/tests/game/bot/scenarios/level1_autoplay.scn' --data-dir '" +
                            dataDir + "' --fresh-data 2>&1";
    std::string output;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) output.append(buf.data(), n);
    // Reading to end of file comes first, so the game cannot block on a full pipe while pclose
    // waits for it.
    const int status = pclose(p);
    // Removed before the checks, because a failing ASSERT returns from the test at once.
    std::filesystem::remove_all(dataDir);
    ASSERT_TRUE(WIFEXITED(status));
    // Shows the last 3000 characters: 5000 start at 2000, while shorter output starts at 0 instead
    // of wrapping the unsigned subtraction.
    EXPECT_EQ(WEXITSTATUS(status), 0) << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
    EXPECT_NE(output.find("level1_autoplay.scn: passed"), std::string::npos);
}

}  // namespace
