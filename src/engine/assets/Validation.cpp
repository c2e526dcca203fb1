// Offline checks of scene and prefab files: the same reading and compiling a load does, without
// creating anything, for the validate tool and the tests over the shipped assets.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/assets/Assets.h"
#include "engine/assets/CompiledScene.h"
#include "engine/assets/JsonDoc.h"
#include "engine/assets/SceneChecks.h"
#include "engine/assets/SceneReader.h"
#include "engine/core/TextFile.h"

namespace mp {

namespace fs = std::filesystem;

namespace {

// Readers per prefab folder, so each prefab is read and reported once however many files use it.
class Checker {
public:
    explicit Checker(const TypeRegistry& types) : types_(types) {}
    void check(const fs::path& file) {
        const std::string path = file.generic_string();
        const fs::path folder = file.parent_path();
        const std::string folderName = folder.filename().string();
        const bool isPrefab = folderName == "prefabs" || (folderName != "scenes" && looksLikePrefab(path));
        if (isPrefab) {
            SceneReader& reader = readerFor(folder.generic_string());
            if (const NodeTree* tree = reader.prefab(file.stem().string())) compileAndCheck(reader, *tree, path, false);
        } else {
            fs::path prefabs = folderName == "scenes" ? folder.parent_path() / "prefabs" : folder / "prefabs";
            SceneReader& reader = readerFor(prefabs.generic_string());
            NodeTree tree;
            if (reader.readScene(path, tree)) compileAndCheck(reader, tree, path, true);
        }
    }
    ErrorList errors;

private:
    // A lone prefab may leave its required references to the scenes that use it.
    void compileAndCheck(SceneReader& reader, const NodeTree& tree, const std::string& path, bool checkRequired) {
        compileChecked(reader, tree, path, checkRequired, errors);
    }
    static bool looksLikePrefab(const std::string& path) {
        std::string text, why;
        if (!TextFile::read(path, text, why, SceneReader::kMaxFileBytes)) return false;
        JsonDoc doc;
        return doc.parse(text) && doc.root().isObject() && !doc.root().contains("objects");
    }
    SceneReader& readerFor(const std::string& prefabDir) {
        auto& slot = readers_[prefabDir];
        if (!slot) slot = std::make_unique<SceneReader>(types_, prefabDir, errors);
        return *slot;
    }
    const TypeRegistry& types_;
    std::map<std::string, std::unique_ptr<SceneReader>> readers_;
};

}  // namespace

std::vector<std::string> validateFile(const TypeRegistry& types, const std::string& path) {
    Checker checker(types);
    checker.check(fs::path(path));
    return checker.errors.lines();
}

std::vector<std::string> validateFolder(const TypeRegistry& types, const std::string& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return {dir + ": no such folder"};
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        std::string parent = p.parent_path().filename().string();
        if (it->is_regular_file() && p.extension() == ".json" && (parent == "scenes" || parent == "prefabs"))
            files.push_back(p);
    }
    std::sort(files.begin(), files.end());
    Checker checker(types);
    for (const auto& f : files) checker.check(f);
    return checker.errors.lines();
}

}  // namespace mp
