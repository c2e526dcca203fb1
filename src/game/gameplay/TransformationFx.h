#pragma once
// Shows the swap between the police car and the robot instead of hiding it: over the 1.3 s before
// the gameplay manager swaps the two, stand-in pieces of the form in use fly apart, turn and
// reshape into the parts of the other form, over the hidden original, with a whir. It only draws;
// the swap itself, and when it happens, stay with the gameplay manager.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"

namespace mp {

class AudioSource;
class MeshRenderer;

class TransformationFx : public Component {
public:
    float duration = 1.3f;  // s: the gameplay manager's swap delay
    float spread = 0.6f;    // m: how far the pieces move out from the middle at half time
    float lift = 0.5f;      // m: how high they rise at half time

    // Starts the show on `from` (the form in use) towards the layout of `to`. A show already running
    // ends first. Either missing: nothing is shown.
    void play(GameObject* from, GameObject* to);
    bool playing() const { return root_.get() != nullptr; }
    // 0..1 through the show; 1 once it has played out.
    float progress() const;
    int pieceCount() const { return static_cast<int>(pieces_.size()); }

    void update() override;
    void lateUpdate() override;
    void onDisable() override;

    static void bind(TypeBuilder<TransformationFx>& t);

private:
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1.0f};
    };
    struct Part {
        Pose pose;  // relative to its form's root
        std::string mesh;
        std::vector<Material> materials;
    };
    struct Piece {
        ObjectRef object;
        Part a, b;
        glm::vec3 spinAxis{0, 1, 0};
        float spinTurns = 0.0f;
        bool swapped = false;
    };

    static std::vector<Part> partsOf(GameObject& root, std::vector<MeshRenderer*>* renderers);
    void pose(float t);
    void finish();

    ObjectRef root_;  // the pieces' parent, under `from`
    ObjectRef to_;
    Ref<AudioSource> whir_;
    std::vector<Piece> pieces_;
    std::vector<std::weak_ptr<Component>> hidden_;  // the original's renderers, shown again at the end
    float elapsed_ = 0.0f;
};

}  // namespace mp
