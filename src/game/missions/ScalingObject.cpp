/*
 * Moves the object's scale towards a target each frame and picks a new target on arrival. With the
 * defaults the multiple goes 3, 2, 1 and then alternates between 2 and 1, since arriving asks for
 * a smaller size and only being at the base scale asks for a bigger one.
 */
#include "game/missions/ScalingObject.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"

namespace mp {

namespace {
constexpr float kSameScale = 0.00001f;
bool same(const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, b) < kSameScale; }
}  // namespace

void ScalingObject::bind(TypeBuilder<ScalingObject>& t) {
    t.field("startSize", &ScalingObject::startSize);
    t.field("minSize", &ScalingObject::minSize);
    t.field("maxSize", &ScalingObject::maxSize);
    t.field("speed", &ScalingObject::speed);
    t.op("ChangeSize", &ScalingObject::ChangeSize);
    t.internal("targetScale", &ScalingObject::targetScale);
    t.internal("baseScale", &ScalingObject::baseScale);
    t.internal("currScale", &ScalingObject::currScale);
}

void ScalingObject::start() {
    baseScale = transform().localScale;
    transform().localScale = baseScale * startSize;
    currScale = startSize;
    targetScale = baseScale * startSize;
}

void ScalingObject::update() {
    glm::vec3& scale = transform().localScale;
    const glm::vec3 toTarget = targetScale - scale;
    const float gap = glm::length(toTarget);
    const float step = speed * engine().time().deltaTime;
    // Landing on the target once it is within one step avoids both overshoot and a division by a
    // gap of 0.
    scale = gap <= step ? targetScale : scale + toTarget / gap * step;
    if (same(scale, targetScale)) ChangeSize(false);
    // With minSize 1, both checks fire at the base scale: the first is clamped to 1, then this one
    // makes the target 2.
    if (same(scale, baseScale)) ChangeSize(true);
}

void ScalingObject::ChangeSize(bool bigger) {
    currScale += bigger ? 1.0f : -1.0f;
    // std::clamp needs an upper bound no lower than its lower one, so a maxSize below minSize
    // counts as minSize.
    currScale = std::clamp(currScale, minSize, std::max(minSize, maxSize));
    targetScale = baseScale * currScale;
}

}  // namespace mp
