#pragma once
// Entry points for scene and prefab files: spawning prefabs at run time and checking files offline.
#include <string>
#include <vector>

#include "engine/assets/AssetSceneSource.h"

namespace mp {

// Spawns a prefab through the engine's scene source, which must be an AssetSceneSource.
// Returns the new root, or null with `error` set (and nothing created).
GameObject* instantiatePrefab(Engine& engine, const std::string& prefab, GameObject* parent, std::string& error);

// Every problem in one scene or prefab file, as "<file>: <object path>: <Type>.<field>: <what>".
// Whether the file is a scene or a prefab is told by its folder (scenes/ or prefabs/) and, failing
// that, by its shape; prefabs it uses are looked up in the prefabs/ folder beside its own folder.
std::vector<std::string> validateFile(const TypeRegistry& types, const std::string& path);
// Every problem in the .json files under `dir` that sit in a folder named scenes or prefabs
// (other files, such as settings.json, are not scene files). Each message appears once.
std::vector<std::string> validateFolder(const TypeRegistry& types, const std::string& dir);

}  // namespace mp
