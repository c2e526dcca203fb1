/*
 * Checks that edited content files replace the running scene, that broken ones are refused, and
 * that a reload during play keeps the level and the player's place. The fixture writes a tiny
 * assets folder with one scene and one prefab; its tests rewrite the prefab and look for the
 * child's name in the scene tree. The last test runs on the source tree's assets instead. Time
 * passes by calling frame(), and results are read from the scene, the load count and the log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/ContentReloader.h"
#include "app/GameSession.h"
#include "engine/core/GameObject.h"
#include "game/state/GameConstants.h"
#include "support/SourceTreeOptions.h"
#include "support/WriteFile.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

using test::writeFile;

// A scene with one prefab instance in an assets folder of the test's own, so files can be edited.
class Reload : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep the folder apart from those of tests running at the same
        // time; anything left under that name is removed before the files are written.
        root_ = fs::temp_directory_path() / ("mp-reload-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        writeFile(root_ / "assets/settings.json", R"({"startScene": "Start"})");
        writeFile(root_ / "assets/scenes/Start.json",
              R"({"objects": [{"name": "Start", "children": [{"prefab": "Thing", "name": "Thing"}]}]})");
        writeThing("Lamp");
        options_.dataDir = (root_ / "data").string();
        options_.assetsDir = (root_ / "assets").string();
        options_.settingsPath = options_.assetsDir + "/settings.json";
    }
    void TearDown() override { fs::remove_all(root_); }
    // extra is pasted right after the child's quoted name, so it must begin with a comma: Bench
    // with a positon entry yields {"name": "Bench", "positon": [1, 2, 3]}.
    void writeThing(const std::string& child, const std::string& extra = "") {
        writeFile(root_ / "assets/prefabs/Thing.json",
              R"({"name": "Thing", "children": [{"name": ")" + child + "\"" + extra + "}]}");
    }
    // File times can be as coarse as the file system's; make sure an edit reads as newer.
    void touchLater() {
        auto p = root_ / "assets/prefabs/Thing.json";
        fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(2));
    }

    fs::path root_;
    Options options_;
};

TEST_F(Reload, AnEditedPrefabIsSeenAtOnceAndABrokenOneIsRefused) {
    GameSession s(options_);
    s.engine().log().setEcho(false);
    s.open();
    ASSERT_TRUE(s.startLaunchScene());
    Engine& e = s.engine();
    auto& reloader = e.emplaceService<ContentReloader>(options_.assetsDir, false);

    writeThing("Tree");
    EXPECT_TRUE(reloader.reload(e));
    s.frame();
    EXPECT_TRUE(e.findByPath("/Start/Thing/Tree"));
    EXPECT_FALSE(e.findByPath("/Start/Thing/Lamp"));

    // Taken after the good reload, so the comparison below covers just the refused one.
    const long loads = e.sceneLoadCount();
    // The key is misspelt on purpose: the JSON itself is well formed, so the refusal has to come
    // from checking its keys.
    writeThing("Bench", R"(, "positon": [1, 2, 3])");
    EXPECT_FALSE(reloader.reload(e));
    s.frame();
    EXPECT_EQ(e.sceneLoadCount(), loads) << "the old content plays on";
    EXPECT_TRUE(e.findByPath("/Start/Thing/Tree"));
    EXPECT_TRUE(e.log().hasPart("Content reload refused: 1 problem(s)"));
    EXPECT_TRUE(e.log().hasPart("positon")) << "the validator's own message is logged";
}

TEST_F(Reload, AWatchedFolderReloadsByItselfOnlyWhenAFileChanges) {
    GameSession s(options_);
    s.engine().log().setEcho(false);
    s.open();
    ASSERT_TRUE(s.startLaunchScene());
    Engine& e = s.engine();
    e.emplaceService<ContentReloader>(options_.assetsDir, true);
    for (int i = 0; i < 60; ++i) s.frame();
    // The count is read after the quiet frames; together with the log check this separates loads
    // at startup from the one the edit causes.
    const long loads = e.sceneLoadCount();
    EXPECT_FALSE(e.log().hasPart("Content reloaded")) << "nothing changed, nothing reloads";

    writeThing("Fountain");
    touchLater();
    for (int i = 0; i < 40; ++i) s.frame();  // two looks at the files
    // Exactly one more load: had the same edit counted as new at both looks, this would be loads +
    // 2.
    EXPECT_EQ(e.sceneLoadCount(), loads + 1);
    EXPECT_TRUE(e.findByPath("/Start/Thing/Fountain"));
}

TEST(ReloadGamePlay, KeepsTheLevelAndPutsThePlayerBackWhereItWas) {
    const std::string data = (fs::temp_directory_path() / ("mp-reload-gp-" + std::to_string(getpid()))).string();
    Options o = test::sourceTreeOptions(data);
    o.level = 3;
    o.levelGiven = true;
    GameSession s(o);
    s.engine().log().setEcho(false);
    s.open();
    ASSERT_TRUE(s.startLaunchScene());
    Engine& e = s.engine();
    // Counts frames at 60 to the second and does not wait on a clock: seconds(0.5) runs 30 frames,
    // seconds(5) runs 300.
    auto seconds = [&](double t) {
        for (int i = 0; i < static_cast<int>(t * 60); ++i) s.frame();
    };
    seconds(5);  // the level has started and the car is on its start place
    GameObject* car = e.findWithTag("Player");
    ASSERT_TRUE(car);
    const glm::vec3 kept{123.0f, 0.6f, -40.0f};
    car->transform().setPosition(kept);
    seconds(0.5);
    // The position is read again after half a second because the running game may have shifted the
    // car from where it was put; the reload is measured against this value.
    const glm::vec3 before = car->transform().position();

    auto& reloader = e.emplaceService<ContentReloader>(o.assetsDir, false);
    ASSERT_TRUE(reloader.reload(e));
    seconds(5);  // the level sets itself up again
    EXPECT_EQ(GameConstants::activeLevel, 3);
    // The player is looked up afresh, since the reload may have replaced the object that car
    // points to.
    GameObject* again = e.findWithTag("Player");
    ASSERT_TRUE(again);
    // The 1.5 units leave room for movement during the 300 frames since the reload, yet are far
    // too little for a car left at a distant start place.
    EXPECT_LT(glm::length(again->transform().position() - before), 1.5f);
    EXPECT_TRUE(e.log().hasPart("Content reloaded: GamePlay, level 3, the player back at"));
    s.quit();
    fs::remove_all(data);
}

}  // namespace
}  // namespace mp
