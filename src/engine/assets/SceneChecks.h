#pragma once
// The one way a scene or prefab file is judged, shared by a scene load, a prefab made at run time
// and tools/validate, so that the three can never disagree: compile the tree, compile every prefab
// it used on its own (a prefab's own faults count even where each instance overrides them), check
// that every pose is finite, then ask each component's registered check on the built objects.
#include <memory>
#include <string>

#include "engine/assets/SceneNode.h"

namespace mp {

class CompiledScene;
class ErrorList;
class SceneReader;

// Null when anything was wrong; every problem is in `errors`. `checkRequired`: required references
// must be set (a scene); a prefab read alone may leave them to the scenes that use it.
std::unique_ptr<CompiledScene> compileChecked(SceneReader& reader, const NodeTree& tree, const std::string& path,
                                              bool checkRequired, ErrorList& errors);

// Objects whose place in the world is not a finite pose (a position, rotation or scale that
// overflows once multiplied through its parents) are refused: nothing could draw or simulate them.
void checkPoses(const CompiledScene& scene, const std::string& file, ErrorList& errors);

}  // namespace mp
