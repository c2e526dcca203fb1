// Checks every scene and prefab file under a folder (default: assets) with the same rules a scene
// load applies, and its settings.json as the game reads it; prints each problem on its own line and
// exits 1 if there was any.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/GameTypes.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/Settings.h"

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: validate [folder]   (checks the .json files in its scenes/ and prefabs/, and its settings.json)\n");
        return 2;
    }
    std::string folder = argc == 2 ? argv[1] : "assets";
    auto problems = mp::validateFolder(mp::gameTypes(), folder);
    // The settings file, where there is one, read as the game reads it at start-up.
    const std::string settingsPath = folder + "/settings.json";
    if (std::filesystem::exists(settingsPath)) {
        mp::Log log;
        log.setEcho(false);
        mp::Settings settings(log);
        settings.load(settingsPath);
        for (const auto& line : log.lines())
            if (line.level == mp::Log::Level::Error) problems.push_back(line.text);
    }
    for (const auto& p : problems) std::printf("%s\n", p.c_str());
    if (problems.empty()) std::printf("%s: every scene, prefab and settings file is valid\n", folder.c_str());
    return problems.empty() ? 0 : 1;
}
