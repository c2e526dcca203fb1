/*
 * The angles start from the camera's own rotation, and each late update adds the velocities set by
 * nudge, places the camera, then damps them.
 */
#include "game/cameras/OrbitCam.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"

namespace mp {

void OrbitCam::bind(TypeBuilder<OrbitCam>& t) {
    t.field("target", &OrbitCam::target);
    t.field("distance", &OrbitCam::distance);
    t.field("xSpeed", &OrbitCam::xSpeed);
    t.field("ySpeed", &OrbitCam::ySpeed);
    t.field("yMinLimit", &OrbitCam::yMinLimit);
    t.field("yMaxLimit", &OrbitCam::yMaxLimit);
    t.field("distanceMin", &OrbitCam::distanceMin);
    t.field("distanceMax", &OrbitCam::distanceMax);
    t.field("smoothTime", &OrbitCam::smoothTime);
    t.internal("rotationYAxis", &OrbitCam::rotationYAxis);
    t.internal("rotationXAxis", &OrbitCam::rotationXAxis);
    t.internal("velocityX", &OrbitCam::velocityX);
    t.internal("velocityY", &OrbitCam::velocityY);
}

// With limits -20..80, 370 wraps to 10 and stays, while 350 becomes 80.
float OrbitCam::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return std::clamp(angle, min, max);
}

void OrbitCam::start() {
    const glm::vec3 e = transform().eulerAngles();
    rotationYAxis = e.y;
    rotationXAxis = e.x;
    if (auto* rb = gameObject().getComponent<Rigidbody>()) rb->freezeRotation = true;
}

void OrbitCam::lateUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    // Applied before the damping below, so a nudge counts in full on its first frame.
    rotationYAxis += velocityX;
    rotationXAxis = ClampAngle(rotationXAxis - velocityY, yMinLimit, yMaxLimit);
    const glm::quat r = Transform::fromEuler({rotationXAxis, rotationYAxis, 0.0f});
    // The offset is turned by the same rotation the camera gets, so its +Z meets the target
    // without a lookAt.
    const glm::vec3 p = r * glm::vec3(0.0f, 0.0f, -distance) + t->transform().position();
    transform().setRotation(r);
    transform().setPosition(p);
    // At 60 frames a second and smoothTime 2, a thirtieth is lost per frame. The upper limit keeps
    // a long frame from reversing the velocity.
    const float k = std::clamp(engine().time().deltaTime * smoothTime, 0.0f, 1.0f);
    velocityX += (0.0f - velocityX) * k;
    velocityY += (0.0f - velocityY) * k;
}

}  // namespace mp
