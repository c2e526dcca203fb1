/*
 * Turns a prefab name into a checked, compiled tree and repeats that work only when the file's
 * write time differs from the one kept with the last good result. A failed attempt is not stored,
 * so the next request reads the file again.
 */
#include "engine/assets/PrefabCache.h"

#include "engine/assets/CompiledScene.h"
#include "engine/assets/SceneChecks.h"
#include "engine/assets/SceneReader.h"

namespace mp {

std::shared_ptr<const CompiledScene> PrefabCache::get(const std::string& prefabDir, const std::string& name,
                                                      ErrorList& errors) {
    std::error_code ec;
    std::string path = prefabDir + "/" + name + ".json";
    // Taken before the file is read: an edit made during the read leaves an older stamp, and the
    // next call compiles again.
    auto stamp = SceneReader::plainName(name) ? std::filesystem::last_write_time(path, ec)
                                              : std::filesystem::file_time_type{};
    auto it = entries_.find(name);
    if (it != entries_.end() && !ec && it->second.stamp == stamp) return it->second.scene;

    SceneReader reader(types_, prefabDir, errors);
    const NodeTree* tree = reader.prefab(name);
    if (!tree) return nullptr;
    // Judged as a scene load judges it: compiled, its nested prefabs on their own, poses and checks.
    std::shared_ptr<const CompiledScene> scene = compileChecked(reader, *tree, path, false, errors);
    if (!scene || !errors.empty()) return nullptr;
    entries_[name] = Entry{scene, stamp};
    return scene;
}

}  // namespace mp
