#pragma once
// One object as read from a scene or prefab file, with prefabs already expanded and overrides
// applied, but field values still raw JSON: paths can only be resolved once the whole tree is known.
#include <glm/glm.hpp>
#include "engine/assets/JsonDoc.h"
#include <string>
#include <vector>

namespace mp {

struct TypeInfo;
struct FieldInfo;

// Where a piece of text was written, for messages and for resolving "./" paths.
struct Origin {
    int file = -1;           // index into the reader's file names
    std::string path;        // the object's path as written in that file
    int relRoot = -1;        // node that "./" means, or -1 where relative paths are not allowed
    bool allowAbsolute = true;  // false inside prefab files: a prefab cannot know the scene around it
};

struct FieldSpec {
    const FieldInfo* field = nullptr;
    JsonRef value;  // into one of the reader's documents
    Origin origin;
};

struct ComponentSpec {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldSpec> fields;
    Origin origin;
};

struct SceneNode {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler degrees
    glm::vec3 scale{1.0f};
    int parent = -1;
    std::string path;  // absolute within the tree being built: "/Root/Child"
    std::vector<ComponentSpec> components;
};

// Nodes in creation order: a parent always comes before its children, siblings keep file order.
using NodeTree = std::vector<SceneNode>;

}  // namespace mp
