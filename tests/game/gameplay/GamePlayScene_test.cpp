// The shipped gameplay scene: it loads, every panel button reaches its operation, and a scene that
// lacks a reference the gameplay manager needs is refused by name before anything starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/AssetSceneSource.h"
#include "engine/core/EngineFixture.h"
#include "engine/ui/Button.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/state/GameConstants.h"

using namespace mp;
namespace fs = std::filesystem;

namespace {

// The path comes from a macro set at compile time, so the tests find the shipped assets from
// whatever directory they are run.
const std::string kAssets = std::string(MP_SOURCE_DIR) + "/assets";

// The scene file without its comment lines, as JSON.
nlohmann::json sceneJson() {
    // If the file cannot be opened, nothing is read and parse throws on the empty text, so the
    // test fails there and not later with a misleading message.
    std::ifstream in(kAssets + "/scenes/GamePlay.json");
    std::stringstream ss;
    std::string line;
    // Only lines that begin with the two slashes in the first column are dropped. An indented or
    // trailing comment would reach the parser, which does not accept comments by default.
    while (std::getline(in, line))
        if (line.rfind("//", 0) != 0) ss << line << "\n";
    return nlohmann::json::parse(ss.str());
}

// Searches depth first, the node itself before its children, and returns the first match or null.
// The pointer leads into the document passed in, so a change made through it changes that
// document, and it is valid only as long as the document lives.
nlohmann::json* find(nlohmann::json& node, const std::string& name) {
    if (node.is_object()) {
        if (node.value("name", "") == name) return &node;
        if (node.contains("children"))
            for (auto& c : node["children"])
                if (auto* f = find(c, name)) return f;
    }
    return nullptr;
}

}  // namespace

TEST(GamePlayScene, EveryButtonReachesItsOperation) {
    test::EngineFixture f;
    // The constants are static and would otherwise carry values over from tests that ran earlier
    // in the same process.
    GameConstants::resetForTests();
    f.engine.setSceneSource(std::make_shared<AssetSceneSource>(gameTypes(), kAssets));
    // A failed load prints the last log line as the reason. The size is checked first because
    // back() on an empty list is undefined.
    ASSERT_TRUE(f.engine.loadSceneNow("GamePlay")) << (f.engine.log().size() ? f.engine.log().lines().back().text : "");
    struct Case {
        const char* path;
        const char* action;
    };
    // Paths that start with a slash are used whole, and the others are placed under this prefix:
    // "PausePanel/Card/Resume" becomes "/GamePlay/PanelCanvas/PausePanel/Card/Resume".
    const std::string P = "/GamePlay/PanelCanvas/";
    for (Case c : {Case{"/GamePlay/MainCanvas/PauseButton", "GamePlayManager.pauseGame"},
                   Case{"/GamePlay/MainCanvas/TransformButton", "GamePlayManager.startTransforming"},
                   Case{"/GamePlay/MainCanvas/SirenButton", "GamePlayManager.toggleSiren"},
                   Case{"/GamePlay/MainCanvas/SteeringButton", "GamePlayManager.changeControls"},
                   Case{"PausePanel/Card/Resume", "GamePlayManager.resumeGame"},
                   Case{"PausePanel/Card/Restart", "GamePlayManager.restartGameWithAd"},
                   Case{"PausePanel/Card/MainMenu", "GamePlayManager.toMainMenu"},
                   Case{"FailPanel/Card/Retry", "GamePlayManager.restartGame"},
                   Case{"FailPanel/Card/Skip", "GamePlayManager.toggleUnlockPanel"},
                   Case{"FailPanel/Card/Menu", "GamePlayManager.toggleConfirmPanel"},
                   Case{"CompletePanel/Card/Next", "GamePlayManager.gotoLevelSelection"},
                   Case{"CompletePanel/Card/Restart", "GamePlayManager.restartGame"},
                   Case{"CompletePanel/Card/Menu", "GamePlayManager.toMainMenu"},
                   Case{"ConfirmPanel/Card/Yes", "GamePlayManager.toMainMenuWithAd"},
                   Case{"ConfirmPanel/Card/No", "GamePlayManager.toggleConfirmPanel"},
                   Case{"UnlockPanel/Card/Watch", "GamePlayManager.ShowRewardedAd"},
                   Case{"UnlockPanel/Card/NoThanks", "GamePlayManager.toggleUnlockPanel"},
                   Case{"RatePanel/Card/Rate", "GamePlayManager.RateUs"},
                   Case{"RatePanel/Card/Later", "GamePlayManager.toggleRatePanel"},
                   Case{"/GamePlay/DialogCanvas/ObjectiveBox/Frame/Ok", "DialogScript.hideObjBox"}}) {
        std::string path = c.path[0] == '/' ? c.path : P + c.path;
        GameObject* go = f.engine.findByPath(path);
        ASSERT_NE(go, nullptr) << path;
        auto* b = go->getComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        // Exactly one action is allowed, since a second one would also run on a press. The label
        // gives the type and method without an argument, which is why Skip and NoThanks show the
        // same text.
        ASSERT_EQ(b->onClick.size(), 1u) << path;
        EXPECT_EQ(b->onClick[0].label, c.action) << path;
    }
    // The continue button is the manager's nextBtn, the one level 8 hides.
    auto* m = f.engine.findObjectOfType<GamePlayManager>(true);
    EXPECT_EQ(m->nextBtn.get(), f.engine.findByPath(P + "CompletePanel/Card/Next"));
}

TEST(GamePlayScene, AMissingManagerReferenceIsRefusedByName) {
    // The process id keeps test runs that overlap from sharing a folder, and removing it first
    // clears what an earlier process with the same id may have left.
    fs::path dir = fs::temp_directory_path() / ("mp-gameplay-scene-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    // The source resolves everything below one root, so the prefabs have to stand beside the
    // altered scene.
    fs::copy(kAssets + "/prefabs", dir / "prefabs", fs::copy_options::recursive);
    for (const char* field : {"levelFailPanel", "screenFader", "listener", "time", "player"}) {
        SCOPED_TRACE(field);
        // The scene is read afresh for each field, so exactly one reference is missing at a time
        // and the error can only be about that one.
        nlohmann::json scene = sceneJson();
        // The pointer leads into scene, so erasing the field below alters the text that is then
        // written out.
        nlohmann::json* manager = find(scene["objects"][0], "Manager");
        ASSERT_NE(manager, nullptr);
        for (auto& c : (*manager)["components"])
            if (c["type"] == "GamePlayManager") c.erase(field);
        // The stream is a temporary: it is closed and flushed at the end of this statement, before
        // prepare reads the file. Each round overwrites the previous one.
        std::ofstream(dir / "scenes" / "Broken.json") << scene.dump(1);
        AssetSceneSource source(gameTypes(), dir.string());
        std::string error;
        // Only prepare is called and no engine exists here, so the refusal happens before any
        // object could have been created.
        EXPECT_EQ(source.prepare("Broken", error), nullptr);
        // The message has to give the object's path, the component and the field, so that whoever
        // edits the scene can find the gap.
        EXPECT_NE(error.find("/GamePlay/Manager: GamePlayManager." + std::string(field) + ": required reference"),
                  std::string::npos)
            << error;
    }
    fs::remove_all(dir);
}
