#pragma once
// A box collider, `size` metres along the object's axes, centred on `center`.
#include "engine/physics/Collider.h"

namespace mp {

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};

    std::string validate() const override;
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
    glm::vec4 shapeKey() const override { return {size, 0.0f}; }

    static void bind(TypeBuilder<BoxCollider>& t);
};

}  // namespace mp
