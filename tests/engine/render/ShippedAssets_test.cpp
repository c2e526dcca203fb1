// Every mesh renderer in the shipped scenes and prefabs names a built-in mesh and materials that
// parse, so no scene draws a grey stand-in for a typo.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"

namespace mp {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Recurses through objects and arrays at any depth, so a renderer is found wherever the scene or
// prefab nests it. Failures are EXPECTs, so one run reports each bad name; seen adds up across
// files.
void checkRenderers(const json& node, const std::string& file, int& seen) {
    if (node.is_object()) {
        auto type = node.find("type");
        if (type != node.end() && type->is_string() && *type == "MeshRenderer") {
            ++seen;
            // A const json must not be indexed with a key it lacks, hence the contains test first;
            // a renderer without the key passes.
            if (node.contains("mesh")) {
                EXPECT_TRUE(MeshFactory::isKnown(node["mesh"].get<std::string>()))
                    << file << ": unknown mesh " << node["mesh"];
            }
            if (node.contains("materials"))
                for (const json& m : node["materials"]) {
                    Material out;
                    std::string error;
                    // is_string comes first because get would throw on a number or object; error
                    // then prints empty.
                    EXPECT_TRUE(m.is_string() && Material::parse(m.get<std::string>(), out, error))
                        << file << ": material " << m << ": " << error;
                }
        }
        for (auto& [key, value] : node.items()) checkRenderers(value, file, seen);
    } else if (node.is_array()) {
        for (const json& v : node) checkRenderers(v, file, seen);
    }
}

TEST(ShippedAssets, MeshRenderersNameKnownMeshesAndValidMaterials) {
    int seen = 0;
    for (const char* folder : {"assets/scenes", "assets/prefabs"}) {
        fs::path dir = fs::path(MP_SOURCE_DIR) / folder;
        // directory_iterator throws on a missing folder. It also doesn't descend into subfolders.
        if (!fs::exists(dir)) continue;
        for (auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            // With exceptions off, a syntax error gives a discarded value, caught by the assert
            // below, which ends the whole test.
            json doc = json::parse(in, nullptr, false, true);  // the files may open with comments
            ASSERT_FALSE(doc.is_discarded()) << entry.path() << " is not JSON";
            checkRenderers(doc, entry.path().filename().string(), seen);
        }
    }
    // Zero renderers would otherwise pass with nothing checked.
    if (seen == 0) GTEST_SKIP() << "no shipped scene has a mesh renderer yet";
}

}  // namespace
}  // namespace mp
