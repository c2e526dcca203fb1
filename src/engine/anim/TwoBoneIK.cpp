/*
 * Bends a two-bone arm so that the hand reaches a goal, or comes as near as the bone lengths
 * allow. solve() finds the elbow from the triangle of shoulder, elbow and goal, turns the upper
 * bone to it, then turns the lower bone from the positions that result.
 */
#include "engine/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace mp {

// Both vectors must be unit length. Opposite vectors need their own branch, since 1 + d and the
// cross product would both vanish; there it is a half turn about a perpendicular axis.
glm::quat TwoBoneIK::rotationBetween(const glm::vec3& from, const glm::vec3& to) {
    const float d = glm::dot(from, to);
    if (d > 0.999999f) return glm::quat(1, 0, 0, 0);
    if (d < -0.999999f) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), from);
        if (glm::length(axis) < 1e-4f) axis = glm::cross(glm::vec3(0, 1, 0), from);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const glm::vec3 c = glm::cross(from, to);
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

void TwoBoneIK::solve(Transform& upper, Transform& lower, Transform& hand, const glm::vec3& goal) {
    const glm::vec3 s = upper.position();
    const glm::vec3 e = lower.position();
    const glm::vec3 h = hand.position();
    const float a = glm::length(e - s);
    const float b = glm::length(h - e);
    const glm::vec3 toGoal = goal - s;
    const float reach = glm::length(toGoal);
    if (a < 1e-5f || b < 1e-5f || reach < 1e-5f) return;
    // Keeps the triangle from going flat: bones of 0.3 and 0.25 limit d to 0.0501 through 0.5499.
    const float d = std::clamp(reach, std::abs(a - b) + 1e-4f, a + b - 1e-4f);
    const glm::vec3 dir = toGoal / reach;

    // The elbow keeps bending the way it does now; a straight arm bends downward and back.
    glm::vec3 pole = (e - s) - dir * glm::dot(e - s, dir);
    if (glm::length(pole) < 1e-4f) pole = glm::vec3(0, -1, -0.3f) - dir * glm::dot(glm::vec3(0, -1, -0.3f), dir);
    if (glm::length(pole) < 1e-4f) pole = glm::cross(dir, glm::vec3(1, 0, 0));
    pole = glm::normalize(pole);

    // Law of cosines for the shoulder angle: with a, b and d all 1 it gives 0.5, or 60 degrees.
    const float cosA = std::clamp((a * a + d * d - b * b) / (2.0f * a * d), -1.0f, 1.0f);
    const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    const glm::vec3 elbow = s + dir * (cosA * a) + pole * (sinA * a);

    upper.setRotation(glm::normalize(rotationBetween(glm::normalize(e - s), glm::normalize(elbow - s)) * upper.rotation()));
    // Read again because turning the upper bone moved both joints.
    const glm::vec3 e2 = lower.position();
    const glm::vec3 h2 = hand.position();
    const glm::vec3 target = s + dir * d;
    if (glm::length(h2 - e2) < 1e-5f || glm::length(target - e2) < 1e-5f) return;
    lower.setRotation(glm::normalize(
        rotationBetween(glm::normalize(h2 - e2), glm::normalize(target - e2)) * lower.rotation()));
}

}  // namespace mp
