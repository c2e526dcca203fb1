#pragma once
// Bends a two-bone limb (upper arm, forearm, hand) so the hand reaches a point, keeping the elbow
// in the plane it already bends in. Used by the Animator's right-hand goal.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace mp {

class Transform;

class TwoBoneIK {
public:
    // Rotates `upper` and `lower` (world rotations) so `hand` lands on `goal`, or as near as the
    // limb reaches. `lower` must be below `upper` and `hand` below `lower`.
    static void solve(Transform& upper, Transform& lower, Transform& hand, const glm::vec3& goal);
    // The shortest rotation turning unit vector `from` onto unit vector `to`.
    static glm::quat rotationBetween(const glm::vec3& from, const glm::vec3& to);
};

}  // namespace mp
