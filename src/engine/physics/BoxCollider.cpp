/*
 * Describes a box to the type registry, checks its settings and builds its Bullet shape. The shape
 * is centred on its own origin; center is only validated here, not applied.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

void BoxCollider::bind(TypeBuilder<BoxCollider>& t) {
    t.base("Collider");
    t.field("size", &BoxCollider::size);
}

std::string BoxCollider::validate() const {
    if (!finite(size) || size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f)
        return where() + ": size must be above 0 on every axis (is " + std::to_string(size.x) + ", " +
               std::to_string(size.y) + ", " + std::to_string(size.z) + ")";
    if (!finite(center)) return where() + ": center must be a finite point";
    return {};
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const glm::vec3& scale) const {
    // Bullet takes half extents: size 2 at scale -3 gives 3, as abs() drops the mirroring. A zero
    // scale ends in null.
    const glm::vec3 half = size * glm::abs(scale) * 0.5f;
    if (!finite(half) || half.x <= 0.0f || half.y <= 0.0f || half.z <= 0.0f) return nullptr;
    auto shape = std::make_unique<btBoxShape>(toBt(half));
    // Bullet keeps its margin inside the box; a thin box needs a thinner margin.
    const float smallest = std::min({half.x, half.y, half.z});
    // A half extent of 0.02 gives a margin of 0.01; from 0.08 up it stays at 0.04.
    shape->setMargin(std::min(0.04f, smallest * 0.5f));
    return shape;
}

}  // namespace mp
