#pragma once
// The values that fields and operation arguments carry when reached by name.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/ObjectRef.h"

namespace mp {

struct OpInfo;

// One button or event binding: an operation of a component with an optional argument.
struct ActionBinding;
using ActionList = std::vector<ActionBinding>;

using Value = std::variant<std::monostate, bool, int, float, std::string, glm::vec3, glm::vec4, ObjectRef,
                           ComponentRefBase, std::vector<ObjectRef>, std::vector<ComponentRefBase>,
                           std::vector<float>, std::vector<int>, std::vector<glm::vec3>, std::vector<std::string>,
                           std::shared_ptr<ActionList>>;

struct ActionBinding {
    ComponentRefBase target;
    const OpInfo* op = nullptr;
    Value arg;
    std::string label;  // "GamePlayManager.pauseGame" for messages
};

enum class FieldKind {
    Bool, Int, Float, String, Vec3, Color, Object, Component,
    ObjectList, ComponentList, FloatList, IntList, Vec3List, StringList, Actions
};
enum class ArgKind { None, Bool, Int, Float, String };

const char* kindName(FieldKind k);
const char* argKindName(ArgKind k);

// Text forms used by the scenario language and messages.
std::string valueToText(const Value& v);
// Parses a scalar (bool, int, float, text, vec3 "x,y,z") for a field or argument of that kind.
std::optional<Value> parseScalar(FieldKind kind, const std::string& text);
std::optional<Value> parseArg(ArgKind kind, const std::string& text);

}  // namespace mp
