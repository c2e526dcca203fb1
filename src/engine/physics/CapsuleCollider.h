#pragma once
// A capsule collider: `height` is the whole length, caps included, along axis `direction`
// (0 X, 1 Y, 2 Z); the robot and the enemies stand in these.
#include "engine/physics/Collider.h"

namespace mp {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    std::string validate() const override;
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
    glm::vec4 shapeKey() const override { return {radius, height, static_cast<float>(direction), 2.0f}; }

    static void bind(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace mp
