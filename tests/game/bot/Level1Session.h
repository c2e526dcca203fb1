#pragma once
// The real gameplay scene at level 1, in a headless game session. Pieces of level 1 that the scene
// file does not hold yet (its content prefab, the traffic group, the arrows' look-at) are put where
// the scene file places them, before the first frame, so the tests
// play the level exactly as shipped once the scene has them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/GameSession.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Text.h"
#include "game/cameras/MyLookAt.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/LevelManager.h"
#include "game/missions/DestinationPoint.h"
#include "game/state/GameConstants.h"
#include "support/SourceTreeOptions.h"

namespace mp::test {

struct Level1Session : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<GameSession> session;

    // A window drawn offscreen, for the tests that look at what the level shows.
    static Options options(const std::filesystem::path& dir, bool drawn) {
        Options o = test::sourceTreeOptions(dir.string());
        o.headless = !drawn;
        o.offscreen = drawn;
        return o;
    }

    explicit Level1Session(bool drawn = false) {
        GameConstants::resetForTests();
        dir = std::filesystem::temp_directory_path() /
              ("mp-bot-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        session = std::make_unique<GameSession>(options(dir, drawn));
        session->open();
        engine().log().setEcho(false);
    }
    ~Level1Session() override {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    Engine& engine() { return session->engine(); }
    std::function<void()> step = [this] { session->frame(); };
    void frames(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    GamePlayManager& gpm() { return *engine().findObjectOfType<GamePlayManager>(true); }
    GameObject* at(const std::string& path) { return engine().findByPath(path); }

    GameObject* spawn(const std::string& prefab, const std::string& parentPath, const std::string& name) {
        std::string error;
        GameObject* go = instantiatePrefab(engine(), prefab, at(parentPath), error);
        EXPECT_NE(go, nullptr) << prefab << ": " << error;
        if (go) go->name = name;
        return go;
    }

    // Loads "GamePlay" at level 1 and completes it where the scene file lacks level 1's pieces.
    void startLevel1() {
        GameConstants::activeLevel = 1;
        ASSERT_TRUE(session->startScene("GamePlay"));
        GamePlayManager& m = gpm();
        LevelManager& lm = *m.lm.get();
        const std::string content = "/GamePlay/Levels/Level1/Content";
        if (!at(content)) {
            GameObject* c = spawn("CityLevel1", "/GamePlay/Levels/Level1", "Content");
            ASSERT_NE(c, nullptr);
            at(content + "/RobberCar")->getComponent<DestinationPoint>()->gpm = &m;
            lm.level1CutScene = at(content + "/CutScene");
            lm.level1Car = at(content + "/RobberCar");
            lm.level1EndScene = at(content + "/EndScene");
            lm.level1EndSceneSP = at(content + "/EndScenePlace");
        }
        if (!lm.level1TrafficToHide) {
            GameObject* t = spawn("CityTraffic1", "/GamePlay/World", "Level1Traffic");
            lm.level1TrafficToHide = t;
        }
        const char* labels[] = {"/GamePlay/MainCanvas/ArrowDistance", "/GamePlay/MainCanvas/ArrowDistance2"};
        int i = 0;
        for (GameObject* arrow : {m.arrow.get(), m.arrow2.get()}) {
            const char* label = labels[i++];
            if (!arrow || arrow->getComponent<MyLookAt>()) continue;
            auto& look = arrow->addComponent<MyLookAt>();
            if (GameObject* l = at(label)) look.distTxt = l->getComponent<Text>();
        }
    }
};

}  // namespace mp::test
