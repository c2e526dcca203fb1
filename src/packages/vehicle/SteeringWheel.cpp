#include "packages/vehicle/SteeringWheel.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace mp {

void SteeringWheel::bind(TypeBuilder<SteeringWheel>& t) {
    t.base("Selectable");
    t.field("maxAngle", &SteeringWheel::maxAngle);
    t.field("returnSpeed", &SteeringWheel::returnSpeed);
}

float SteeringWheel::pointerAngle() const {
    const Input* input = engine().service<Input>();
    const auto* rect = gameObject().getComponent<RectTransform>();
    if (!input || !rect) return 0.0f;
    const glm::vec2 d = input->mousePosition() - rect->screenRect().centre();
    // Window y grows downwards, so atan2(x, -y) is clockwise from straight up.
    return glm::degrees(std::atan2(d.x, -d.y));
}

void SteeringWheel::pointerDown() {
    Selectable::pointerDown();
    held_ = true;
    grabAngle_ = pointerAngle();
}

void SteeringWheel::pointerUp(bool over) {
    Selectable::pointerUp(over);
    held_ = false;
}

void SteeringWheel::onDisable() {
    Selectable::onDisable();
    held_ = false;
    angle_ = 0.0f;
}

void SteeringWheel::update() {
    const float dt = engine().time().unscaledDeltaTime;
    if (held_) {
        const float now = pointerAngle();
        float delta = now - grabAngle_;
        // Going past straight down wraps from +180 to -180: take the short way round.
        if (delta > 180.0f) delta -= 360.0f;
        if (delta < -180.0f) delta += 360.0f;
        grabAngle_ = now;
        angle_ = std::clamp(angle_ + delta, -maxAngle, maxAngle);
    } else if (angle_ != 0.0f) {
        const float back = std::max(0.0f, returnSpeed) * dt;
        angle_ = angle_ > 0.0f ? std::max(0.0f, angle_ - back) : std::min(0.0f, angle_ + back);
    }
    // Turn the drawn wheel with it (clockwise on screen is about -Z).
    transform().localRotation = glm::angleAxis(glm::radians(-angle_), glm::vec3(0, 0, 1));
}

}  // namespace mp
