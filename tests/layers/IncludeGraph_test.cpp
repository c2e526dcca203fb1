// The include graph of src/ keeps to the layer table: game -> packages/sdk -> engine, engine/core
// knows nothing above it, and inside game the state folder is the floor. The graph is read from the
// sources' own #include lines, so a wrong arrow fails here the moment it is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A unit is a folder one level under a layer ("engine/core", "game/missions"), or "app".
// Each unit lists the units of its own layer it may include; any unit may include a unit of a lower
// layer (app > game > packages, sdk > engine). Packages and sdk are side by side and do not meet.
// The engine's own services (kEngineServices) may use one another as long as no two use each other,
// directly or around a loop; the core and the registry are below them all.
const std::set<std::string> kEngineServices = {
    "engine/assets", "engine/store", "engine/physics", "engine/anim", "engine/input",
    "engine/platform", "engine/render", "engine/audio", "engine/ui",
};
const std::map<std::string, std::set<std::string>> kSameLayer = {
    {"engine/core", {}},
    {"engine/reflect", {"engine/core"}},
    {"engine/assets", {"engine/core", "engine/reflect"}},
    {"engine/store", {"engine/core", "engine/reflect"}},
    {"engine/physics", {"engine/core", "engine/reflect"}},
    {"engine/anim", {"engine/core", "engine/reflect"}},
    {"engine/input", {"engine/core", "engine/reflect"}},
    {"engine/platform", {"engine/core", "engine/reflect"}},
    {"engine/render", {"engine/core", "engine/reflect"}},
    {"engine/audio", {"engine/core", "engine/reflect"}},
    {"engine/ui", {"engine/core", "engine/reflect"}},
    {"packages/vehicle", {}},
    {"packages/character", {}},
    {"packages/motion", {}},
    {"sdk/analytics", {}},
    {"sdk/ads_primary", {}},
    // Both networks are one library (mp_ads); the secondary one draws its adverts with the primary
    // one's full-screen view and reads its simulation settings the same way.
    {"sdk/ads_secondary", {"sdk/ads_primary"}},
    // Inside the game, state is the floor and cameras build on it alone; the display's parts (the
    // objective box among them) belong with gameplay, which traffic, missions and effects build on.
    {"game/state", {}},
    {"game/cameras", {"game/state"}},
    {"game/menus", {"game/state", "game/cameras"}},
    {"game/ads", {"game/state", "game/menus"}},
    {"game/gameplay", {"game/state", "game/cameras", "game/ads"}},
    {"game/traffic", {"game/state", "game/gameplay"}},
    {"game/effects", {"game/state", "game/cameras", "game/gameplay"}},
    {"game/missions", {"game/state", "game/gameplay", "game/cameras", "game/traffic"}},
    {"game/sandbox", {"game/state"}},
    {"game/bot", {"game/state", "game/gameplay", "game/cameras", "game/traffic", "game/missions"}},
    {"app", {}},
};

int layerOf(const std::string& unit) {
    const std::string top = unit.substr(0, unit.find('/'));
    if (top == "engine") return 0;
    if (top == "packages" || top == "sdk") return 1;
    if (top == "game") return 2;
    if (top == "app") return 3;
    return -1;
}

// "engine/core/Log.h" -> "engine/core"; "app/Options.h" -> "app"; anything else (a system or
// library header) -> "".
std::string unitOf(const std::string& path) {
    const size_t slash = path.find('/');
    if (slash == std::string::npos) return {};
    const std::string top = path.substr(0, slash);
    if (top == "app") return "app";
    if (layerOf(top) < 0) return {};
    const size_t second = path.find('/', slash + 1);
    if (second == std::string::npos) return {};
    return path.substr(0, second);
}

struct Arrow {
    std::string file;  // relative to the source root
    int line;
    std::string include;
};

// Every quoted include of a source under root that names a unit other than the file's own.
std::vector<Arrow> readArrows(const fs::path& root) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Arrow> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".hpp" && ext != ".inl") continue;
        const std::string file = fs::relative(e.path(), root).generic_string();
        std::ifstream in(e.path());
        std::string text;
        int n = 0;
        std::smatch m;
        while (std::getline(in, text)) {
            ++n;
            if (std::regex_search(text, m, kInclude)) out.push_back({file, n, m[1]});
        }
    }
    return out;
}

// Whether `to` reaches `from` along the arrows (so from -> to would close a loop).
bool reaches(const std::map<std::string, std::set<std::string>>& graph, const std::string& to, const std::string& from) {
    std::set<std::string> seen;
    std::vector<std::string> todo = {to};
    while (!todo.empty()) {
        std::string u = todo.back();
        todo.pop_back();
        if (u == from) return true;
        if (!seen.insert(u).second) continue;
        auto it = graph.find(u);
        if (it != graph.end()) todo.insert(todo.end(), it->second.begin(), it->second.end());
    }
    return false;
}

// One message per include outside the table, naming the file, the line and what to do.
std::vector<std::string> wrongArrows(const fs::path& root) {
    std::vector<std::string> wrong;
    const std::vector<Arrow> arrows = readArrows(root);
    std::map<std::string, std::set<std::string>> services;  // arrows between engine services
    for (const Arrow& a : arrows) {
        const std::string from = unitOf(a.file), to = unitOf(a.include);
        if (from != to && kEngineServices.count(from) && kEngineServices.count(to)) services[from].insert(to);
    }
    for (const Arrow& a : arrows) {
        const std::string from = unitOf(a.file);
        const std::string to = unitOf(a.include);
        if (from.empty() || to.empty() || from == to) continue;
        const std::string where = a.file + ":" + std::to_string(a.line) + " includes \"" + a.include + "\": ";
        auto rule = kSameLayer.find(from);
        if (rule == kSameLayer.end()) {
            wrong.push_back(where + "the folder " + from +
                            " is not in the layer table of tests/layers/IncludeGraph_test.cpp; add it with the "
                            "folders of its own layer that it may use");
            continue;
        }
        if (kSameLayer.find(to) == kSameLayer.end()) {
            wrong.push_back(where + to + " is not in the layer table of tests/layers/IncludeGraph_test.cpp");
            continue;
        }
        const int lf = layerOf(from), lt = layerOf(to);
        if (lf > lt) continue;
        if (lf == lt && rule->second.count(to)) continue;
        if (kEngineServices.count(from) && kEngineServices.count(to)) {
            if (!reaches(services, to, from)) continue;
            wrong.push_back(where + from + " and " + to + " use each other (around a loop of engine folders); "
                                    "move what both need into one of them or down into engine/core");
            continue;
        }
        if (lf < lt)
            wrong.push_back(where + from + " may not know " + to + ", which sits above it (game -> packages/sdk -> "
                                    "engine); move what both need down, or pass it in");
        else
            wrong.push_back(where + from + " may not include " + to +
                            " (allowed: the lower layers and the table's list for " + from + ")");
    }
    return wrong;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += "  " + l + "\n";
    return s;
}

TEST(IncludeGraph, SourcesKeepToTheLayerTable) {
    const fs::path src = fs::path(MP_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src / "engine/core")) << src;
    ASSERT_GT(readArrows(src).size(), 100u) << "the include graph looks empty; is this the source tree?";
    const auto wrong = wrongArrows(src);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " include(s) outside the layer table:\n" << joined(wrong);
}

// The checker itself, on a small tree: each planted arrow is caught, and the allowed ones are not.
TEST(IncludeGraph, CatchesPlantedArrows) {
    const fs::path root = fs::temp_directory_path() / ("mp-layers-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    write("engine/core/Engine.cpp", "#include \"engine/core/Engine.h\"\n#include <vector>\n#include \"engine/reflect/TypeRegistry.h\"\n");
    write("engine/reflect/TypeRegistry.h", "#include \"engine/core/Component.h\"\n");
    write("engine/physics/World.h", "  #  include \"game/state/GameConstants.h\"\n");
    write("engine/audio/Audio.cpp", "#include \"engine/store/Store.h\"\n");
    write("engine/ui/Canvas.cpp", "#include \"engine/render/Renderer.h\"\n");
    write("engine/render/Renderer.cpp", "#include \"engine/input/Input.h\"\n");
    write("engine/input/Input.cpp", "#include \"engine/ui/Canvas.h\"\n");
    write("packages/vehicle/Car.h", "#include \"engine/physics/World.h\"\n#include \"sdk/analytics/Analytics.h\"\n");
    write("game/state/GameConstants.h", "#include \"game/gameplay/GamePlayManager.h\"\n#include \"packages/character/C.h\"\n");
    write("game/missions/Point.cpp", "#include \"game/gameplay/GamePlayManager.h\"\n#include \"stb_image.h\"\n");
    write("game/cameras/LookAtMe.cpp", "#include \"game/gameplay/GamePlayManager.h\"\n");
    write("game/newfolder/Thing.cpp", "#include \"game/state/GameConstants.h\"\n");
    write("app/App.cpp", "#include \"game/bot/BotDriver.h\"\n");
    auto wrong = wrongArrows(root);
    fs::remove_all(root);

    const std::vector<std::string> expected = {
        "engine/core/Engine.cpp:3",     "engine/physics/World.h:1",   "packages/vehicle/Car.h:2",
        "engine/ui/Canvas.cpp:1",       "engine/render/Renderer.cpp:1", "engine/input/Input.cpp:1",
        "game/state/GameConstants.h:1", "game/cameras/LookAtMe.cpp:1", "game/newfolder/Thing.cpp:1",
    };
    std::set<std::string> found;
    for (auto& w : wrong) found.insert(w.substr(0, w.find(' ')));
    EXPECT_EQ(found, std::set<std::string>(expected.begin(), expected.end())) << joined(wrong);
}

}  // namespace
