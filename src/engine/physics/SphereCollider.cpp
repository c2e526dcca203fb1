/*
 * Checks a sphere's settings and builds its Bullet shape from the radius and the object's scale.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

void SphereCollider::bind(TypeBuilder<SphereCollider>& t) {
    t.base("Collider");
    t.field("radius", &SphereCollider::radius);
}

std::string SphereCollider::validate() const {
    if (!std::isfinite(radius) || radius <= 0.0f) return where() + ": radius must be above 0 (is " + std::to_string(radius) + ")";
    if (!finite(center)) return where() + ": center must be a finite point";
    return {};
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const glm::vec3& scale) const {
    // A sphere cannot be stretched, so the largest axis wins and mirroring is ignored: radius 0.5
    // at scale (1, -3, 2) gives 1.5. A zero scale yields no shape.
    const glm::vec3 s = glm::abs(scale);
    const float r = radius * std::max({s.x, s.y, s.z});
    if (!std::isfinite(r) || r <= 0.0f) return nullptr;
    return std::make_unique<btSphereShape>(r);
}

}  // namespace mp
