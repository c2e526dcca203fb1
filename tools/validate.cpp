// Checks every scene and prefab file under a folder (default: assets) with the same rules a scene
// load applies, prints each problem on its own line and exits 1 if there was any.
#include <cstdio>
#include <string>

#include "app/GameTypes.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/TypeRegistry.h"

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: validate [folder]   (checks the .json files in its scenes/ and prefabs/)\n");
        return 2;
    }
    std::string folder = argc == 2 ? argv[1] : "assets";
    auto problems = mp::validateFolder(mp::gameTypes(), folder);
    for (const auto& p : problems) std::printf("%s\n", p.c_str());
    if (problems.empty()) std::printf("%s: every scene and prefab file is valid\n", folder.c_str());
    return problems.empty() ? 0 : 1;
}
