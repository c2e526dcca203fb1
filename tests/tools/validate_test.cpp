#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "app/GameTypes.h"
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
    for (const auto& problem : mp::validateFolder(mp::gameTypes(), MP_SOURCE_DIR "/assets")) ADD_FAILURE() << problem;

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
    EXPECT_NE(out.find("broken/settings.json is not valid JSON"), std::string::npos) << out;
    EXPECT_EQ(out.find("notes.json"), std::string::npos) << "a JSON file outside scenes/ and prefabs/ is no scene file";
}

}  // namespace

// Settings that need the real component types: a collider with no size, a joint with no body and
// an unknown mesh or sprite are refused before a scene starts, naming the object and the field.
TEST(Validate, ComponentSettingsAreCheckedAtLoad) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("mp-validate-settings-" + std::to_string(getpid()));
    fs::create_directories(dir / "scenes");
    const fs::path file = dir / "scenes/Bad.json";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(R"({ "objects": [
  { "name": "Crate", "components": [ { "type": "Rigidbody", "mass": 1 },
                                     { "type": "BoxCollider", "size": [0, 1, 1] } ] },
  { "name": "Link", "components": [ { "type": "FixedJoint" } ] },
  { "name": "Sign", "components": [ { "type": "MeshRenderer", "mesh": "teapot" } ] },
  { "name": "Badge", "components": [ { "type": "Image", "sprite": "rounde" } ] }
] })",
                   f);
        std::fclose(f);
    }
    auto lines = mp::validateFile(mp::gameTypes(), file.string());
    auto has = [&](const std::string& part) {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("BoxCollider on /Crate")) << lines.size();
    EXPECT_TRUE(has("size must be above 0"));
    EXPECT_TRUE(has("on /Link"));
    EXPECT_TRUE(has("MeshRenderer on /Sign: mesh: unknown mesh 'teapot'"));
    EXPECT_TRUE(has("Image on /Badge: sprite: unknown sprite \"rounde\""));
    fs::remove_all(dir);
}
