// Scene and prefab files from outside: the reader and the compiler refuse what they cannot use with
// messages naming the file, and never crash or hang. An input is a scene file, optionally followed by
// a line "@@prefab" and a prefab file that the scene may instantiate as "Fuzz"; the shipped prefabs
// sit beside it, so a mutated scene still reaches real prefab expansion.
#include <filesystem>

#include "app/GameTypes.h"
#include "engine/assets/Assets.h"
#include "fuzz/FuzzFiles.h"

namespace fs = std::filesystem;

namespace {
fs::path gRoot;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRoot = mp::fuzz::scratch("scene");
    fs::create_directories(gRoot / "scenes");
    fs::create_directories(gRoot / "prefabs");
    for (const auto& e : fs::directory_iterator(fs::path(MP_SOURCE_DIR) / "assets/prefabs"))
        if (e.path().extension() == ".json")
            fs::copy_file(e.path(), gRoot / "prefabs" / e.path().filename(), fs::copy_options::overwrite_existing);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = mp::fuzz::text(data, size);
    static const std::string kCut = "\n@@prefab\n";
    const size_t cut = input.find(kCut);
    const fs::path scene = gRoot / "scenes/Fuzz.json";
    const fs::path prefab = gRoot / "prefabs/Fuzz.json";
    mp::fuzz::writeFile(scene, input.substr(0, cut));
    if (cut != std::string::npos) mp::fuzz::writeFile(prefab, input.substr(cut + kCut.size()));
    else fs::remove(prefab);
    mp::validateFile(mp::gameTypes(), scene.string());
    if (cut != std::string::npos) mp::validateFile(mp::gameTypes(), prefab.string());
    return 0;
}
