#pragma once
// A scene or prefab that passed every check, reduced to what creating it needs: objects, component
// types, ready values and references as indices. Instantiating it cannot fail on the file's account.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/SceneSource.h"
#include "engine/reflect/Value.h"

namespace mp {

class GameObject;
struct TypeInfo;
struct FieldInfo;
struct OpInfo;

class CompiledScene : public PreparedScene {
public:
    // An object (comp < 0) or one of its components; node < 0 is null.
    struct Target {
        int node = -1;
        int comp = -1;
    };
    struct Action {
        Target target;
        const OpInfo* op = nullptr;
        Value arg;
        std::string label;
    };
    struct Assign {
        enum class Mode { Plain, Ref, RefList, Actions };
        const FieldInfo* field = nullptr;
        Mode mode = Mode::Plain;
        Value value;                  // Plain
        std::vector<Target> targets;  // Ref (one) and RefList
        std::vector<Action> actions;  // Actions
    };
    struct Comp {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        std::vector<Assign> assigns;
    };
    struct Node {
        std::string name;
        std::string tag;
        bool active = true;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        int parent = -1;  // parents come first
        std::vector<Comp> comps;
    };

    std::vector<Node> nodes;

    void instantiate(Engine& engine) override { instantiateUnder(engine, nullptr); }
    // Creates every object (top-level ones under `parent`), then sets plain values, then references,
    // so that nothing an awake might read is missing. Returns the top-level objects created.
    std::vector<GameObject*> instantiateUnder(Engine& engine, GameObject* parent) const;
};

}  // namespace mp
