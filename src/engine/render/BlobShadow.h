#pragma once
// A soft dark ellipse on the ground under an object (cars, characters): cheap shade that tells where
// a thing stands. It fades as the object rises above the ground.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class BlobShadow : public Component {
public:
    static void bind(TypeBuilder<BlobShadow>& t);

    float width = 1.0f;    // along the object's right
    float length = 1.0f;   // along the object's forward
    float opacity = 0.45f;
    float fadeHeight = 6.0f;  // no shade left this far above the ground

    void onEnable() override;
    void onDisable() override;

private:
    friend class Renderer;
    int renderSlot_ = -1;  // where the renderer's list holds this one; -1: not in it
    // The renderer's last look for the ground below: where from, what it found, frames since.
    glm::vec3 probedAt_{0.0f};
    float probedGround_ = 0.0f;
    bool probeHit_ = false;
    int probeAge_ = -1;
};

}  // namespace mp
