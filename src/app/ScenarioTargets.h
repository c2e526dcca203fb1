#pragma once
// How scenario lines reach the game by name: "Type.field" and "Type.operation" resolved through
// the type registry, "the one live component of a type", and reading, writing and comparing field
// values. Static records (GameConstants) have fields and no instances.
//
// "Type@/Object/Path.member" picks one component among several: the component of that type (or a
// type derived from it) on the object at that path, active or not. A level holding many
// destination points or traffic cars is addressed this way: DestinationPoint@/GamePlay/Level2/Finish.Complete
//
// Members and values are in ScenarioTargets.cpp; finding objects and components (paths, the one
// live component, what a failed lookup suggests) in ScenarioObjectLookup.cpp.
#include <string>
#include <vector>

#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Engine;
class GameObject;

struct ScenarioMember {
    const TypeInfo* type = nullptr;
    const FieldInfo* field = nullptr;  // for field forms
    const OpInfo* op = nullptr;        // for operation forms
    std::string typeName, memberName;
    std::string objectPath;  // "/Root/Child" when the line gave Type@path, else empty
    long index = -1;         // one entry of a list of values: "GameConstants.riderCount[2]"
};

// Parse-time lookups: an empty answer on success, else what is wrong with the name.
std::string resolveField(const std::string& text, ScenarioMember& out);
std::string resolveOperation(const std::string& text, ScenarioMember& out);

// The one live (not destroyed) component of the type. When several exist, the single one that is
// active and enabled is taken; otherwise the answer names the type and how many were found.
Component* theLiveComponent(Engine& engine, const std::string& typeName, std::string& error);

// The object a script's path names. An exact path ("/GamePlay/Levels/Level2/Content/Finish") is
// taken as it stands. Failing that, the path may leave out grouping objects between its names
// ("/GamePlay/Level2/Finish"): each name is then looked for anywhere below the one before it, the
// first among the roots. A script need not know how a level's objects are grouped, but the answer
// must be one object: with typeName, objects without such a component drop out first, then the
// matches that leave out the fewest objects win; when several remain, the error lists their paths.
GameObject* findScriptObject(Engine& engine, const std::string& path, const std::string& typeName, std::string& error);

// The component a line means: the one on objectPath when given, else the one live component.
Component* targetComponent(Engine& engine, const ScenarioMember& m, std::string& error);

// The object a line names: an object path ("/GamePlay/PoliceCar", as findScriptObject takes it), or
// an object or component reference field, or one entry of a list of them ("LevelManager.levels[6]").
// The check runs with the script's other checks; the lookup when the line runs.
std::string checkObjectNamed(const std::string& text);
std::string objectNamed(Engine& engine, const std::string& text, GameObject*& go, Component*& comp);

// Reads a field of the one live component (or of the static record). Empty answer on success.
std::string readField(Engine& engine, const ScenarioMember& m, Value& out);
std::string writeField(Engine& engine, const ScenarioMember& m, const Value& v);

// Whether a value written in a script can be compared with, or written to, a field of this kind.
// Object and component references compare by path ("/Root/Child", or null).
std::string parseFieldValue(const FieldInfo& f, const std::string& text, Value& out);
// The same for what a line names: with an index, one entry of the list.
std::string parseMemberValue(const ScenarioMember& m, const std::string& text, Value& out);

// The value a script's set writes to an object or component reference: the object at a path (as
// findScriptObject takes it), for a component field the one of the field's type on that object,
// or null. Empty answer on success.
std::string referenceValue(Engine& engine, const FieldInfo& f, const std::string& text, Value& out);
// A list of references from names separated by commas ("/A,/B", "" for none), each as referenceValue takes it.
std::string referenceListValue(Engine& engine, const FieldInfo& f, const std::string& text, Value& out);
// The names of such a list, in order ("" gives none).
std::vector<std::string> referenceNames(const std::string& text);
// The object a reference value names (a component reference: its component's object), or null when
// it is no reference or names nothing; comp, when given, receives the component a component
// reference names.
GameObject* objectOfReference(const Value& v, Component** comp = nullptr);
// The kind of one entry of a list, or the kind itself when it is no list.
FieldKind entryKind(FieldKind k);

// A finite number of seconds, 0 or more; a whole number of frames, 0 or more.
bool readSeconds(const std::string& text, double& out);
bool readCount(const std::string& text, long& out);
bool valuesMatch(const Value& expected, const Value& found);

}  // namespace mp
