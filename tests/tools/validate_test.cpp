#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "engine/assets/Assets.h"

namespace {

// The validate tool sits in tools/ under the build root, beside which the game binary is built.
std::string validateTool() { return (std::filesystem::path(MP_BINARY).parent_path() / "tools" / "validate").string(); }

// Runs the tool on a folder; returns its exit code and fills `output`.
int runTool(const std::string& folder, std::string& output) {
    std::string cmd = "'" + validateTool() + "' '" + folder + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Validate, ShippedScenesAndPrefabsAreValid) {
    // In-process first, with every game type linked: each message is a fault in a shipped file.
    for (const auto& problem : mp::validateFolder(MP_SOURCE_DIR "/assets")) ADD_FAILURE() << problem;

    ASSERT_TRUE(std::filesystem::exists(validateTool())) << validateTool() << " is missing: build the validate target";
    std::string out;
    EXPECT_EQ(runTool(MP_SOURCE_DIR "/assets", out), 0) << out;
}

TEST(Validate, ToolPrintsEveryProblemAndFails) {
    ASSERT_TRUE(std::filesystem::exists(validateTool())) << validateTool() << " is missing: build the validate target";
    std::string out;
    EXPECT_EQ(runTool(MP_SOURCE_DIR "/tests/engine/assets/fixtures/broken", out), 1);
    EXPECT_NE(out.find("scenes/Malformed.json: line 3, column 18: malformed JSON"), std::string::npos) << out;
    EXPECT_NE(out.find("scenes/UnknownPrefab.json: /Thing: unknown prefab \"Ghost\""), std::string::npos) << out;
}

}  // namespace
