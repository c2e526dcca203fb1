/*
 * Loads scenes and prefabs by name from the assets folder, gathering problems in an ErrorList. On
 * failure both methods keep the full list in lastErrors_ and hand the caller a shortened text; on
 * success they clear lastErrors_ and leave `error` as it was. prepare creates no objects, while
 * instantiatePrefab builds them at once inside an activation batch.
 */
#include "engine/assets/AssetSceneSource.h"

#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/assets/CompiledScene.h"
#include "engine/assets/PrefabCache.h"
#include "engine/assets/SceneChecks.h"
#include "engine/assets/SceneReader.h"
#include "engine/core/Engine.h"
#include "engine/core/TextFile.h"

namespace mp {

namespace {
// The first problems in full, then how many more: a file with 50,000 faults is one readable line.
std::string summary(const ErrorList& errors) {
    // With 25 problems the text is "25 problems:", twenty lines, then "... and 5 more".
    constexpr size_t kShown = 20;
    if (errors.size() == 1) return errors.lines()[0];
    std::string out = std::to_string(errors.size()) + " problems:";
    for (size_t i = 0; i < errors.size() && i < kShown; ++i) out += "\n" + errors.lines()[i];
    if (errors.size() > kShown) out += "\n... and " + std::to_string(errors.size() - kShown) + " more (tools/validate lists them all)";
    return out;
}
}  // namespace

AssetSceneSource::AssetSceneSource(const TypeRegistry& types, std::string assetsDir)
    : types_(types), dir_(std::move(assetsDir)), prefabs_(std::make_unique<PrefabCache>(types)) {}
AssetSceneSource::~AssetSceneSource() = default;

std::unique_ptr<PreparedScene> AssetSceneSource::prepare(const std::string& name, std::string& error) {
    ErrorList errors;
    const std::string path = dir_ + "/scenes/" + name + ".json";
    std::unique_ptr<CompiledScene> scene;
    std::error_code ec;
    // Tested before the disk is touched, because the name is pasted straight into the path.
    if (!SceneReader::plainName(name)) {
        errors.addLine("\"" + name + "\" is not a scene name");
    } else if (const std::string what = TextFile::notAFile(path); !what.empty()) {
        errors.add(path, "", what);
    } else if (!std::filesystem::is_regular_file(path, ec)) {
        errors.add(path, "", "no such scene file");
    } else {
        SceneReader reader(types_, dir_ + "/prefabs", errors);
        NodeTree tree;
        if (reader.readScene(path, tree)) scene = compileChecked(reader, tree, path, true, errors);
    }
    // A scene that compiled is still dropped if a problem was recorded on the way.
    if (!scene || !errors.empty()) {
        lastErrors_ = errors.lines();
        error = summary(errors);
        return nullptr;
    }
    lastErrors_.clear();
    return scene;
}

GameObject* AssetSceneSource::instantiatePrefab(Engine& engine, const std::string& prefab, GameObject* parent,
                                                std::string& error) {
    ErrorList errors;
    auto scene = prefabs_->get(dir_ + "/prefabs", prefab, errors);
    if (!scene || scene->nodes.empty()) {
        // An empty prefab may record no problem of its own, so one is added to keep the message
        // from reading "0 problems:".
        if (errors.empty()) errors.addLine("prefab \"" + prefab + "\" holds no object");
        lastErrors_ = errors.lines();
        error = summary(errors);
        return nullptr;
    }
    lastErrors_.clear();
    engine.beginBatch();
    std::vector<GameObject*> roots = scene->instantiateUnder(engine, parent);
    engine.endBatch();
    // The first top-level object stands for the whole prefab, even if there are several.
    return roots.empty() ? nullptr : roots.front();
}

GameObject* instantiatePrefab(Engine& engine, const std::string& prefab, GameObject* parent, std::string& error) {
    // The cast gives null both when the engine has no source and when it has another kind.
    auto* source = dynamic_cast<AssetSceneSource*>(engine.sceneSource());
    if (!source) {
        error = "prefab \"" + prefab + "\" cannot be made: the engine does not read scenes from asset files";
        return nullptr;
    }
    return source->instantiatePrefab(engine, prefab, parent, error);
}

}  // namespace mp
