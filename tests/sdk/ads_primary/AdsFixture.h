/*
 * Prepares the services that ad tests share and gives each test its own folder for what the
 * primary network saves. The constructor loads the settings before it creates the two ad services,
 * and the destructor deletes the folder. The pointers give tests access to services the engine
 * holds.
 */
#pragma once
// A headless engine with both simulated ad networks, a platform that can go offline and settings
// given as text; the clock is stepped by whole 1/60 s frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/EngineFixture.h"
#include "engine/render/RenderTypes.h"
#include "engine/platform/Platform.h"
#include "engine/store/Settings.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiTypes.h"
#include "sdk/ads_primary/PrimaryAds.h"
#include "sdk/ads_secondary/SecondaryAds.h"

namespace mp::test {

inline void adsTestTypes(TypeRegistry& t) {
    registerRenderTypes(t);
    registerUiTypes(t);
}

struct AdsFixture : EngineFixture {
    std::filesystem::path dir;
    Platform* platform = nullptr;
    Settings* settings = nullptr;
    PrimaryAds* primary = nullptr;
    SecondaryAds* secondary = nullptr;

    // Half a second of latency for both networks; a test has to step past it before an answer
    // arrives.
    static constexpr const char* kSettings = R"({"ads": {"primary": {"latency": 0.5}, "secondary": {"latency": 0.5}}})";
    explicit AdsFixture(const std::string& settingsText = kSettings,
                        const ComponentTypes& types = typesOf<adsTestTypes>())
        : EngineFixture(types) {
        // Process id and test name keep runs side by side out of each other's files. GoogleTest
        // knows the current test only while one runs, so build this fixture inside a test.
        dir = std::filesystem::temp_directory_path() /
              ("mp-ads-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an earlier run with the same process id would otherwise be read as saved
        // answers.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        platform = &engine.emplaceService<Platform>(engine.log());
        settings = &engine.emplaceService<Settings>(engine.log());
        settings->loadText(settingsText, "test settings");
        engine.emplaceService<UISystem>();
        primary = &engine.emplaceService<PrimaryAds>(engine, dir.string());
        secondary = &engine.emplaceService<SecondaryAds>(engine);
    }
    ~AdsFixture() {
        // With an error code, a failed delete is ignored; an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace mp::test
