#pragma once
// Turns scene and prefab files into node trees: checks their shape, the component types and field
// names, expands prefab instances (each prefab file read once) and applies their overrides.
// Field values stay raw here; SceneCompiler checks them once the whole tree exists.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ErrorList.h"
#include "engine/assets/SceneNode.h"

namespace mp {

class TypeRegistry;

class SceneReader {
public:
    // What one scene may expand to. Far above anything shipped (the gameplay scene is a few thousand
    // objects from files of a few hundred KB); past them a file is damaged or hostile, and reading
    // on would take minutes or all memory.
    static constexpr size_t kMaxObjects = 100000;   // objects in one scene or prefab, instances expanded
    static constexpr int kMaxPrefabDepth = 16;      // prefabs inside prefabs
    static constexpr size_t kMaxFileBytes = 8u << 20;

    // Component types are looked up in `types`, which must outlive the reader.
    SceneReader(const TypeRegistry& types, std::string prefabDir, ErrorList& errors);
    ~SceneReader();
    SceneReader(const SceneReader&) = delete;
    SceneReader& operator=(const SceneReader&) = delete;

    // False when the file could not be read or parsed at all; other problems only add messages.
    bool readScene(const std::string& path, NodeTree& out);
    // A prefab by name, its root at node 0; read once per reader. Null when it does not exist, cannot
    // be parsed or includes itself; the message names siteFile and sitePath (the instance) if given.
    const NodeTree* prefab(const std::string& name, int siteFile = -1, const std::string& sitePath = "");

    const std::string& fileName(int index) const { return files_.at(index); }
    int fileIndex(const std::string& path);
    const std::string& prefabDir() const { return prefabDir_; }
    const TypeRegistry& types() const { return types_; }
    // The usable prefabs read since the last call, by file, each handed out once: every one is
    // checked on its own, so a fault in a prefab's own file counts even where each instance overrides it.
    std::vector<std::pair<std::string, const NodeTree*>> takeUncheckedPrefabs();

    // A prefab or scene name is a plain file name: no folders, nothing hidden.
    static bool plainName(const std::string& name);

private:
    struct Context {
        int file;
        bool inPrefab;  // reading a prefab file: "./" is its root, absolute paths are not allowed
    };
    const JsonDoc* load(const std::string& path, int& file);
    void readObject(JsonRef j, const Context& cx, NodeTree& tree, int parent, const std::string& where);
    void readInstance(JsonRef j, const Context& cx, NodeTree& tree, int parent,
                      const std::string& parentPath);
    void readChildren(JsonRef list, const Context& cx, NodeTree& tree, int parent, const std::string& path);
    void readComponents(JsonRef list, const Context& cx, const Origin& origin,
                        std::vector<ComponentSpec>& out);
    void overrideComponents(JsonRef list, const Context& cx, const Origin& origin, SceneNode& node);
    void readFields(JsonRef j, const Context& cx, const Origin& origin, ComponentSpec& compSpec,
                    bool replace);
    // The keys an object, an instance's root and an override all take (tag, active, the pose);
    // false for any other key.
    bool readNodeKey(const std::string& key, JsonRef v, const Context& cx, const std::string& path, SceneNode& node);
    void readOverrides(JsonRef v, const Context& cx, const Origin& origin, const std::string& prefabName,
                       NodeTree& tree, int base);
    // The registered type a component entry names, or null after saying why.
    const TypeInfo* entryType(JsonRef j, const Context& cx, const std::string& path);
    void error(const Context& cx, const std::string& path, const std::string& what);
    void checkKeys(JsonRef j, const Context& cx, const std::string& path, const std::string& prefix);
    // False (once said why) when the tree may take no `more` objects.
    bool roomFor(NodeTree& tree, size_t more, const Context& cx, const std::string& path);

    const TypeRegistry& types_;
    std::string prefabDir_;
    ErrorList& errors_;
    std::vector<std::string> files_;
    std::vector<std::unique_ptr<JsonDoc>> docs_;
    struct Prefab {
        std::unique_ptr<NodeTree> tree;  // null: unusable, for the reason below
        std::string failure;
        bool checked = false;
    };
    std::map<std::string, Prefab> prefabs_;
    std::vector<std::string> building_;  // prefabs being read, innermost last, to catch cycles
    int depth_ = 0;                      // objects being read, outermost first
    std::vector<const NodeTree*> full_;  // trees that reached kMaxObjects: read no further into them
};

}  // namespace mp
