#pragma once
// A sphere collider of `radius` metres around `center`.
#include "engine/physics/Collider.h"

namespace mp {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    std::string validate() const override;
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
    glm::vec4 shapeKey() const override { return {radius, 0.0f, 0.0f, 1.0f}; }

    static void bind(TypeBuilder<SphereCollider>& t);
};

}  // namespace mp
