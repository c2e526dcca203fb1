#pragma once
// Prefabs compiled for spawning at run time, kept until their file changes, so a spawner that makes
// many cars reads and checks the file once.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/CompiledScene.h"
#include "engine/assets/ErrorList.h"

namespace mp {

class TypeRegistry;

class PrefabCache {
public:
    explicit PrefabCache(const TypeRegistry& types) : types_(types) {}
    // The compiled prefab <prefabDir>/<name>.json, or null with the problems added to `errors`.
    std::shared_ptr<const CompiledScene> get(const std::string& prefabDir, const std::string& name, ErrorList& errors);

private:
    struct Entry {
        std::shared_ptr<const CompiledScene> scene;
        std::filesystem::file_time_type stamp;
    };
    const TypeRegistry& types_;
    std::map<std::string, Entry> entries_;
};

}  // namespace mp
