#pragma once
// Checks the field values of a node tree against their registered kinds, resolves every path to the
// object or component it names and produces a CompiledScene, or nothing when anything is wrong.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/CompiledScene.h"
#include "engine/assets/ErrorList.h"
#include "engine/assets/SceneNode.h"

namespace mp {

class Component;
class SceneReader;

class SceneCompiler {
public:
    SceneCompiler(const SceneReader& reader, ErrorList& errors);
    ~SceneCompiler();

    // `mainFile` is the file the tree was read from; missing required references are reported
    // there, since that is where they must be filled (checkRequired is off for a lone prefab,
    // which may leave them to the scene that uses it).
    std::unique_ptr<CompiledScene> compile(const NodeTree& tree, int mainFile, bool checkRequired);

private:
    bool compileField(const ComponentSpec& comp, const FieldSpec& fs, CompiledScene::Assign& out);
    bool compileActions(const std::string& where, const FieldSpec& fs, std::vector<CompiledScene::Action>& out);
    // The node a path names, or -1 after reporting why not.
    int resolve(const std::string& text, const FieldSpec& fs, const std::string& where);
    bool refTarget(JsonRef v, const FieldSpec& fs, const std::string& where, bool wantComponent,
                   CompiledScene::Target& out);
    bool fits(const FieldInfo& field, const TypeInfo& type);
    std::string wantedTypes(const FieldInfo& field);
    void fail(const FieldSpec& fs, const std::string& where, const std::string& what);

    const SceneReader& reader_;
    ErrorList& errors_;
    const NodeTree* tree_ = nullptr;
    std::unordered_map<std::string, int> byPath_;  // absolute paths; -2: more than one object has it
    std::vector<int> firstChild_, nextSibling_;     // for walking relative paths; -1: none
    // One detached instance per component type, made only to ask a reference field whether that
    // type fits it (its check is a dynamic_cast, which needs an object). Fields that name their
    // referenced type (refTypeName) are answered from the registry instead.
    std::map<const TypeInfo*, std::shared_ptr<Component>> prototypes_;
};

}  // namespace mp
