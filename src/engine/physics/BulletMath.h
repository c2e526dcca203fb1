#pragma once
// Conversions between the engine's glm values and Bullet's. Both use the same numeric axes, so a
// pose copies straight across; only the quaternion's component order differs.
#include <cmath>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace mp {

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const glm::vec3& p, const glm::quat& q) { return btTransform(toBt(q), toBt(p)); }

inline bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline bool finite(const btVector3& v) { return finite(toGlm(v)); }

// The pose and scale in a world matrix that may carry scale.
inline void decompose(const glm::mat4& m, glm::vec3& pos, glm::quat& rot, glm::vec3& scale) {
    pos = glm::vec3(m[3]);
    glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    scale = {glm::length(c0), glm::length(c1), glm::length(c2)};
    glm::mat3 r(scale.x > 0 ? c0 / scale.x : glm::vec3(1, 0, 0), scale.y > 0 ? c1 / scale.y : glm::vec3(0, 1, 0),
                scale.z > 0 ? c2 / scale.z : glm::vec3(0, 0, 1));
    rot = glm::normalize(glm::quat_cast(r));
}

}  // namespace mp
