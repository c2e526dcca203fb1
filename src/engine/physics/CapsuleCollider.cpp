/*
 * Describes a capsule to the type registry, checks its settings and turns them, with the object's
 * scale, into the Bullet capsule for the chosen axis.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

void CapsuleCollider::bind(TypeBuilder<CapsuleCollider>& t) {
    t.base("Collider");
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
}

std::string CapsuleCollider::validate() const {
    if (!std::isfinite(radius) || radius <= 0.0f) return where() + ": radius must be above 0 (is " + std::to_string(radius) + ")";
    if (!std::isfinite(height) || height <= 0.0f) return where() + ": height must be above 0 (is " + std::to_string(height) + ")";
    if (direction < 0 || direction > 2) return where() + ": direction must be 0 (X), 1 (Y) or 2 (Z), is " + std::to_string(direction);
    if (!finite(center)) return where() + ": center must be a finite point";
    return {};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const glm::vec3& scale) const {
    // Must come before s[direction], which would otherwise index outside the vector.
    if (direction < 0 || direction > 2) return nullptr;
    const glm::vec3 s = glm::abs(scale);
    const float along = s[direction];
    // The caps stay round, so the larger of the two cross scales wins. Radius 0.5 and height 2
    // along Y at scale (1, 2, 3) give r = 1.5, h = 4 and a cylinder of 1.
    const float across = std::max(s[(direction + 1) % 3], s[(direction + 2) % 3]);
    const float r = radius * across;
    const float h = height * along;
    if (!std::isfinite(r) || !std::isfinite(h) || r <= 0.0f || h <= 0.0f) return nullptr;
    // A capsule shorter than its two caps is a sphere.
    const float cylinder = std::max(0.0f, h - 2.0f * r);
    // Bullet's height is the distance between the cap centres, not the whole length; its plain
    // capsule stands along Y.
    switch (direction) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default: return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

}  // namespace mp
