#include "engine/assets/AssetSceneSource.h"

#include "engine/assets/ComponentChecks.h"

#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/assets/PrefabCache.h"
#include "engine/assets/SceneCompiler.h"
#include "engine/assets/SceneReader.h"
#include "engine/core/Engine.h"

namespace mp {

namespace {
std::string summary(const ErrorList& errors) {
    if (errors.size() == 1) return errors.lines()[0];
    return std::to_string(errors.size()) + " problems:\n" + errors.joined();
}
}  // namespace

AssetSceneSource::AssetSceneSource(std::string assetsDir)
    : dir_(std::move(assetsDir)), prefabs_(std::make_unique<PrefabCache>()) {}
AssetSceneSource::~AssetSceneSource() = default;

std::unique_ptr<PreparedScene> AssetSceneSource::prepare(const std::string& name, std::string& error) {
    ErrorList errors;
    const std::string path = dir_ + "/scenes/" + name + ".json";
    std::unique_ptr<CompiledScene> scene;
    std::error_code ec;
    if (!SceneReader::plainName(name)) {
        errors.addLine("\"" + name + "\" is not a scene name");
    } else if (!std::filesystem::is_regular_file(path, ec)) {
        errors.add(path, "", "no such scene file");
    } else {
        SceneReader reader(dir_ + "/prefabs", errors);
        NodeTree tree;
        if (reader.readScene(path, tree)) {
            SceneCompiler compiler(reader, errors);
            scene = compiler.compile(tree, reader.fileIndex(path), true);
            if (scene && errors.empty()) checkComponents(*scene, path, errors);
        }
    }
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
        if (errors.empty()) errors.addLine("prefab \"" + prefab + "\" holds no object");
        lastErrors_ = errors.lines();
        error = summary(errors);
        return nullptr;
    }
    lastErrors_.clear();
    engine.beginBatch();
    std::vector<GameObject*> roots = scene->instantiateUnder(engine, parent);
    engine.endBatch();
    return roots.empty() ? nullptr : roots.front();
}

GameObject* instantiatePrefab(Engine& engine, const std::string& prefab, GameObject* parent, std::string& error) {
    auto* source = dynamic_cast<AssetSceneSource*>(engine.sceneSource());
    if (!source) {
        error = "prefab \"" + prefab + "\" cannot be made: the engine does not read scenes from asset files";
        return nullptr;
    }
    return source->instantiatePrefab(engine, prefab, parent, error);
}

}  // namespace mp
