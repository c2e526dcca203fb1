#pragma once
// Pulses its object's size between multiples of the scale it started with: a marker that draws
// the eye. It starts at startSize times its base scale, shrinks one step at a time to minSize, and
// from there grows and shrinks by one multiple, never past maxSize.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class ScalingObject : public Component {
public:
    float startSize = 3.0f;
    float minSize = 1.0f;
    float maxSize = 6.0f;
    float speed = 2.0f;  // scale units per second along the line to the target scale

    void ChangeSize(bool bigger);

    void start() override;
    void update() override;

    float currentMultiple() const { return currScale; }
    glm::vec3 target() const { return targetScale; }

    static void bind(TypeBuilder<ScalingObject>& t);

private:
    glm::vec3 targetScale{1.0f};
    glm::vec3 baseScale{1.0f};
    float currScale = 1.0f;
};

}  // namespace mp
