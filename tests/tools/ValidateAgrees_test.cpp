// tools/validate and a scene load judge a file the same way: every value the engine would refuse
// or complain about at run time is refused by both, naming the file and the object.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"

namespace fs = std::filesystem;

namespace {

// One broken scene and the complaint it must cause. The fields point at string literals, so
// nothing is owned or freed.
struct Case {
    const char* what;
    const char* scene;   // scenes/Case.json
    const char* prefab;  // prefabs/Crate.json, or null
    const char* file;    // the file the message names
    // Matched as a substring, so it may be just part of the reported line.
    const char* message;
};

// The bad values arise in different ways. In Huge, scale and size each fit a float, but their
// product, 1e20 * 1e20 = 1e40, is beyond its limit of about 3.4e38. In Farther, 3e38 + 3e38 = 6e38
// overflows the same way. In the last case both instances give a valid size, so only a check of
// the prefab itself can find the 0.
const Case kCases[] = {
    {"a collider on an object of scale 0",
     R"({"objects": [{"name": "Flat", "scale": [0, 1, 1], "components": [{"type": "BoxCollider"}]}]})", nullptr,
     "scenes/Case.json", "BoxCollider on /Flat: its shape cannot be built at its world scale"},
    {"a collider too big to build",
     R"({"objects": [{"name": "Huge", "scale": [1e20, 1, 1],
                      "components": [{"type": "BoxCollider", "size": [1e20, 1, 1]}]}]})",
     nullptr, "scenes/Case.json", "BoxCollider on /Huge: its shape cannot be built at its world scale"},
    {"a pose that overflows through its parent",
     R"({"objects": [{"name": "Far", "position": [3e38, 0, 0],
                      "children": [{"name": "Farther", "position": [3e38, 0, 0]}]}]})",
     nullptr, "scenes/Case.json", "/Far/Farther: its pose in the world is not finite"},
    {"a required reference left unset", R"({"objects": [{"name": "Clock", "components": [{"type": "Timer"}]}]})",
     nullptr, "scenes/Case.json", "/Clock: Timer.text: required reference is not set"},
    {"a prefab's own bad value that every instance overrides",
     R"({"objects": [{"prefab": "Crate", "name": "A", "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
                     {"prefab": "Crate", "name": "B", "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]}]})",
     R"({"name": "Crate", "components": [{"type": "BoxCollider", "size": [0, 1, 1]}]})", "prefabs/Crate.json",
     "size must be above 0"},
};

TEST(ValidateAgrees, ValidatorAndSceneLoadRefuseWhatTheEngineWouldRefuse) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The process id keeps test programs running at once apart; the cases within one run share
        // the path, one after another.
        const fs::path dir = fs::temp_directory_path() / ("mp-agree-" + std::to_string(::getpid()));
        // A run that was cut short may have left files here, and a stale Crate.json would be
        // judged along with this case.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it.
        std::ofstream(dir / "scenes/Case.json") << c.scene;
        if (c.prefab) std::ofstream(dir / "prefabs/Crate.json") << c.prefab;
        // File and message must stand in the same line; finding them in two separate complaints
        // does not count.
        auto mentions = [&](const std::string& text) {
            return text.find(c.file) != std::string::npos && text.find(c.message) != std::string::npos;
        };

        bool validatorSaid = false;
        std::string all;
        for (const std::string& line : mp::validateFolder(mp::gameTypes(), dir.string())) {
            validatorSaid = validatorSaid || mentions(line);
            all += line + "\n";
        }
        EXPECT_TRUE(validatorSaid) << "validate said:\n" << all;

        mp::Engine engine(mp::gameTypes());
        engine.log().setEcho(false);
        // Held here as well as handed to the engine, so that its errors can be read after the
        // load.
        auto source = std::make_shared<mp::AssetSceneSource>(mp::gameTypes(), dir.string());
        engine.setSceneSource(source);
        // EXPECT rather than ASSERT: after a failure the errors are still compared and the folder
        // is still removed.
        EXPECT_FALSE(engine.loadSceneNow("Case")) << "the scene must not start";
        bool loadSaid = false;
        all.clear();
        for (const std::string& line : source->lastErrors()) {
            loadSaid = loadSaid || mentions(line);
            all += line + "\n";
        }
        EXPECT_TRUE(loadSaid) << "the load said:\n" << all;
        fs::remove_all(dir);
    }
}

}  // namespace
