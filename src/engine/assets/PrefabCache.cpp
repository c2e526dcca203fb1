#include "engine/assets/PrefabCache.h"

#include "engine/assets/SceneCompiler.h"
#include "engine/assets/SceneReader.h"

namespace mp {

std::shared_ptr<const CompiledScene> PrefabCache::get(const std::string& prefabDir, const std::string& name,
                                                      ErrorList& errors) {
    std::error_code ec;
    std::string path = prefabDir + "/" + name + ".json";
    auto stamp = SceneReader::plainName(name) ? std::filesystem::last_write_time(path, ec)
                                              : std::filesystem::file_time_type{};
    auto it = entries_.find(name);
    if (it != entries_.end() && !ec && it->second.stamp == stamp) return it->second.scene;

    SceneReader reader(prefabDir, errors);
    const NodeTree* tree = reader.prefab(name);
    if (!tree) return nullptr;
    SceneCompiler compiler(reader, errors);
    std::shared_ptr<const CompiledScene> scene = compiler.compile(*tree, reader.fileIndex(path), false);
    if (!scene || !errors.empty()) return nullptr;
    entries_[name] = Entry{scene, stamp};
    return scene;
}

}  // namespace mp
