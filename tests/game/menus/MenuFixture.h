#pragma once
// A headless engine with the services the menus touch (store, platform, audio) and a recording ad
// manager; each test adds the scenes it needs as lambdas. "MainMenu" and the other menu names load
// an empty marker scene unless a test builds its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/EngineFixture.h"
#include "engine/platform/Platform.h"
#include "engine/store/Store.h"
#include "game/gameplay/GameplayFixture.h"
#include "game/state/AdManagerCalls.h"
#include "game/state/GameConstants.h"

namespace mp::test {

struct MenuFixture : EngineFixture, ::testing::Test {
    std::filesystem::path dir;
    Store* store = nullptr;
    Platform* platform = nullptr;
    FakeAdManager ads;
    std::vector<std::string> urls;
    std::shared_ptr<LambdaSceneSource> scenes = std::make_shared<LambdaSceneSource>();

    MenuFixture() {
        GameConstants::resetForTests();
        AdManagerCalls::instance = &ads;
        dir = std::filesystem::temp_directory_path() /
              ("mp-menus-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        store = &engine.emplaceService<Store>(engine.log());
        store->open((dir / "store.db").string());
        platform = &engine.emplaceService<Platform>(engine.log());
        platform->urlSink = [this](const std::string& u) { urls.push_back(u); };
        engine.emplaceService<AudioSystem>();
        for (const char* name : {"MainMenu", "LevelSelection", "CharacterSelection", "VehicleSelection", "GamePlay"})
            scenes->scenes[name] = [name](Engine& e) { e.createObject(std::string(name) + "Marker"); };
        engine.setSceneSource(scenes);
    }
    ~MenuFixture() override {
        AdManagerCalls::instance = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Starts a scene now and runs its first frame.
    void open(const std::string& name) {
        ASSERT_TRUE(engine.loadSceneNow(name)) << name;
        frames(1);
    }
    GameObject& make(const std::string& name, GameObject* parent, bool activeFlag = true) {
        GameObject& go = engine.createObject(name, parent);
        go.setActive(activeFlag);
        return go;
    }
    AudioSource& clickOn(GameObject& go) {
        auto& s = go.addComponent<AudioSource>();
        s.clip = "click";
        return s;
    }
    const std::string& scene() const { return engine.activeSceneName(); }
};

}  // namespace mp::test
