/*
 * Compiles a node tree and refuses it if any stage adds a problem to the shared error list. Each
 * run goes from compiling to poses to component checks and ends at the first stage that reports
 * something. Success is judged by comparing the list's count before and after, so problems
 * reported earlier do not count against this tree.
 */
#include "engine/assets/SceneChecks.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <set>

#include "engine/assets/CompiledScene.h"
#include "engine/assets/ComponentChecks.h"
#include "engine/assets/ErrorList.h"
#include "engine/assets/SceneCompiler.h"
#include "engine/assets/SceneReader.h"

namespace mp {

namespace {
bool finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

// One compile and check of a tree on its own; true when it added no problem.
std::unique_ptr<CompiledScene> compileOne(SceneReader& reader, const NodeTree& tree, const std::string& path,
                                          bool checkRequired, ErrorList& errors) {
    SceneCompiler compiler(reader, errors);
    const size_t before = errors.reported();
    auto scene = compiler.compile(tree, reader.fileIndex(path), checkRequired);
    if (!scene || errors.reported() != before) return nullptr;
    checkPoses(*scene, path, errors);
    if (errors.reported() == before) checkComponents(reader.types(), *scene, path, errors);
    if (errors.reported() != before) return nullptr;
    return scene;
}
}  // namespace

void checkPoses(const CompiledScene& scene, const std::string& file, ErrorList& errors) {
    std::vector<glm::mat4> world(scene.nodes.size());
    std::vector<std::string> paths(scene.nodes.size());
    for (size_t i = 0; i < scene.nodes.size(); ++i) {
        const auto& n = scene.nodes[i];
        // Read from right to left: a point is scaled, then rotated, then moved.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), n.position) * glm::mat4_cast(n.rotation) *
                          glm::scale(glm::mat4(1.0f), n.scale);
        // A parent is used only if it comes earlier in the list, since its world matrix and path
        // must already be worked out.
        const bool child = n.parent >= 0 && static_cast<size_t>(n.parent) < i;
        world[i] = child ? world[n.parent] * local : local;
        paths[i] = (child ? paths[n.parent] : std::string()) + "/" + n.name;
        // Reported where it first goes wrong; its children inherit the fault and stay quiet.
        if (!finite(world[i]) && (!child || finite(world[n.parent])))
            errors.add(file, paths[i], "its pose in the world is not finite (position, rotation or scale overflows)");
    }
}

std::unique_ptr<CompiledScene> compileChecked(SceneReader& reader, const NodeTree& tree, const std::string& path,
                                              bool checkRequired, ErrorList& errors) {
    const size_t before = errors.reported();
    // A null scene does not stop the pass over the prefabs below, so one run reports the faults of
    // both. The tree itself may be one of the reader's prefabs; it is skipped there because this
    // call has just judged it.
    auto scene = compileOne(reader, tree, path, checkRequired, errors);
    // Every prefab the tree holds, judged on its own file's values.
    for (const auto& [prefabPath, prefabTree] : reader.takeUncheckedPrefabs())
        if (prefabTree != &tree) compileOne(reader, *prefabTree, prefabPath, false, errors);
    if (errors.reported() != before) return nullptr;
    return scene;
}

}  // namespace mp
