#pragma once
// Scenes and prefabs read from JSON files under an assets folder (<dir>/scenes/<Name>.json,
// <dir>/prefabs/<Name>.json). Everything is checked before any object is created: a file with an
// error yields no scene at all, and every problem is reported, not just the first. See docs/SCENES.md.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneSource.h"

namespace mp {

class Engine;
class GameObject;
class PrefabCache;
class TypeRegistry;

class AssetSceneSource : public SceneSource {
public:
    // Component types are looked up in `types` (the engine's), which must outlive the source.
    AssetSceneSource(const TypeRegistry& types, std::string assetsDir);
    ~AssetSceneSource() override;

    // Reads and validates <assetsDir>/scenes/<name>.json. Null with `error` holding every message
    // (one per line) when the file is missing or broken.
    std::unique_ptr<PreparedScene> prepare(const std::string& name, std::string& error) override;

    // Creates one instance of <assetsDir>/prefabs/<prefab>.json under `parent` (null: top level) and
    // returns its root, or null with `error` set. Opens its own activation batch, so awake runs only
    // once every reference inside the prefab is set (or later, when the caller holds a batch open).
    // Required references are not checked here: a spawner fills those itself inside its batch.
    GameObject* instantiatePrefab(Engine& engine, const std::string& prefab, GameObject* parent, std::string& error);

    // The messages of the last failed prepare or instantiatePrefab, one per problem.
    const std::vector<std::string>& lastErrors() const { return lastErrors_; }
    const std::string& assetsDir() const { return dir_; }

private:
    const TypeRegistry& types_;
    std::string dir_;
    std::vector<std::string> lastErrors_;
    std::unique_ptr<PrefabCache> prefabs_;
};

}  // namespace mp
