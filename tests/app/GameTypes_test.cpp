// The game's registry as start-up builds it (registerGameTypes, one call per folder in layer order):
// every component type the shipped scenes and prefabs name, every class under src/ that binds itself,
// and each derived type's base found once.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "app/GameTypes.h"
#include "engine/assets/JsonDoc.h"
#include "engine/core/TextFile.h"

namespace mp {
namespace {

namespace fs = std::filesystem;
const fs::path kSource = MP_SOURCE_DIR;

// The component types a scene or prefab file names, wherever its objects and overrides nest.
void componentTypes(JsonRef j, std::set<std::string>& out) {
    if (j.isObject()) {
        for (JsonRef m : j) {
            if (m.key() == "components" && m.isArray())
                for (JsonRef c : m)
                    if (c.isObject() && c.find("type").isString()) out.insert(c.find("type").str());
            componentTypes(m, out);
        }
    } else if (j.isArray()) {
        for (JsonRef e : j) componentTypes(e, out);
    }
}

// "src/game/gameplay/Foo.h" -> where its registration belongs.
std::string registrationFor(const fs::path& header, const std::string& type) {
    const fs::path folder = header.parent_path();
    std::string leaf = folder.filename().string();
    leaf[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(leaf[0])));
    return "add types.component<" + type + ">(\"" + type + "\") to register" + leaf + "Types in " +
           (folder / (leaf + "Types.cpp")).string();
}

TEST(GameTypes, EveryTypeTheShippedScenesAndPrefabsUseIsRegistered) {
    std::map<std::string, std::string> usedIn;  // type -> first file naming it
    for (const char* folder : {"scenes", "prefabs"}) {
        for (const auto& entry : fs::directory_iterator(kSource / "assets" / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::string text, why;
            ASSERT_TRUE(TextFile::read(entry.path().string(), text, why)) << why;
            JsonDoc doc;
            ASSERT_TRUE(doc.parse(text)) << entry.path();
            std::set<std::string> types;
            componentTypes(doc.root(), types);
            for (const std::string& t : types) usedIn.emplace(t, std::string(folder) + "/" + entry.path().filename().string());
        }
    }
    ASSERT_GT(usedIn.size(), 40u) << "the walk found too few components: has the file shape changed?";
    for (const auto& [type, file] : usedIn) {
        const TypeInfo* info = gameTypes().find(type);
        EXPECT_TRUE(info && info->create) << file << " places " << type
                                          << ", which registerGameTypes does not register as a component";
    }
}

// A new component that no shipped file uses yet is caught here, with the line to add.
TEST(GameTypes, EveryClassThatBindsItselfIsRegisteredUnderItsName) {
    const std::regex binds(R"(static void bind\((?:mp::)?TypeBuilder<(\w+)>)");
    const std::regex record(R"(static void bind\((?:mp::)?StaticBuilder&)");
    int found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
        if (entry.path().extension() != ".h") continue;
        std::string text, why;
        ASSERT_TRUE(TextFile::read(entry.path().string(), text, why)) << why;
        for (std::sregex_iterator m(text.begin(), text.end(), binds), end; m != end; ++m) {
            const std::string type = (*m)[1];
            ++found;
            EXPECT_NE(gameTypes().find(type), nullptr)
                << type << " binds its fields but is not registered: "
                << registrationFor(fs::relative(entry.path(), kSource), type);
        }
        if (std::regex_search(text, record)) {
            const std::string type = entry.path().stem().string();
            ++found;
            const TypeInfo* info = gameTypes().find(type);
            EXPECT_TRUE(info && info->isStatic) << type << " is a static record that is not registered (staticRecord)";
        }
    }
    EXPECT_GT(found, 90);
    EXPECT_EQ(gameTypes().size(), static_cast<size_t>(found)) << "a type is registered that no class under src/ binds";
}

TEST(GameTypes, DerivedTypesFindTheirBaseOnceAcrossLibraries) {
    struct Case {
        const char* type;
        const char* base;
        const char* inherited;  // a field or operation the base declares
    };
    const Case cases[] = {
        {"BoxCollider", "Collider", "isTrigger"},      // within the physics library
        {"HingeJoint", "Joint", "breakForce"},
        {"Image", "Graphic", "color"},                 // within the UI library
        {"Button", "Selectable", "interactable"},
        {"SteeringWheel", "Selectable", "interactable"},  // a package's type on the engine's base
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* t = gameTypes().find(c.type);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->base(), gameTypes().find(c.base));
        EXPECT_TRUE(t->isA(c.base));
        EXPECT_TRUE(t->field(c.inherited) || t->op(c.inherited)) << c.inherited;
    }
    for (const TypeInfo* t : gameTypes().all())
        EXPECT_EQ(t->base() != nullptr, !t->baseName.empty()) << t->name << " names a base it did not find";
}

}  // namespace
}  // namespace mp
