#include "engine/assets/AssetSceneSource.h"

#include "engine/assets/Assets.h"

namespace mp {

class PrefabCache {};

AssetSceneSource::AssetSceneSource(std::string assetsDir)
    : dir_(std::move(assetsDir)), prefabs_(std::make_unique<PrefabCache>()) {}
AssetSceneSource::~AssetSceneSource() = default;

std::unique_ptr<PreparedScene> AssetSceneSource::prepare(const std::string& name, std::string& error) {
    error = dir_ + "/scenes/" + name + ".json: scene loading is not available yet";
    lastErrors_ = {error};
    return nullptr;
}

GameObject* AssetSceneSource::instantiatePrefab(Engine&, const std::string& prefab, GameObject*, std::string& error) {
    error = dir_ + "/prefabs/" + prefab + ".json: prefab loading is not available yet";
    lastErrors_ = {error};
    return nullptr;
}

GameObject* instantiatePrefab(Engine& engine, const std::string& prefab, GameObject* parent, std::string& error) {
    error = "prefab \"" + prefab + "\": prefab loading is not available yet";
    return nullptr;
}
std::vector<std::string> validateFile(const std::string&) { return {}; }
std::vector<std::string> validateFolder(const std::string&) { return {}; }

}  // namespace mp
