#include "game/cameras/SmoothFollowCSharp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

namespace mp {

void SmoothFollowCSharp::bind(TypeBuilder<SmoothFollowCSharp>& t) {
    t.field("target", &SmoothFollowCSharp::target);
    t.field("distance", &SmoothFollowCSharp::distance);
    t.field("height", &SmoothFollowCSharp::height);
    t.field("heightDamping", &SmoothFollowCSharp::heightDamping);
    t.field("rotationDamping", &SmoothFollowCSharp::rotationDamping);
    t.field("keepInSight", &SmoothFollowCSharp::keepInSight);
}
MP_REGISTER_COMPONENT(SmoothFollowCSharp)

float SmoothFollowCSharp::lerpAngle(float a, float b, float t) {
    float delta = std::fmod(b - a, 360.0f);
    if (delta < 0.0f) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * std::clamp(t, 0.0f, 1.0f);
}

void SmoothFollowCSharp::lateUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    const float dt = engine().time().deltaTime;
    const Transform& tt = t->transform();
    if (hasFollowed_ && glm::distance(transform().position(), shown_) < 1e-4f) transform().setPosition(followed_);
    const float wantedYaw = tt.eulerAngles().y;
    const float wantedHeight = tt.position().y + height;

    float yaw = transform().eulerAngles().y;
    float h = transform().position().y;
    yaw = lerpAngle(yaw, wantedYaw, rotationDamping * dt);
    h += (wantedHeight - h) * std::clamp(heightDamping * dt, 0.0f, 1.0f);

    const float rad = glm::radians(yaw);
    const glm::vec3 back{std::sin(rad), 0.0f, std::cos(rad)};  // +Z turned by the yaw
    glm::vec3 p = tt.position() - back * distance;
    p.y = h;
    followed_ = p;
    hasFollowed_ = true;

    glm::vec3 shown = p;
    PhysicsWorld* physics = keepInSight ? engine().service<PhysicsWorld>() : nullptr;
    if (physics) {
        const glm::vec3 focus = tt.position() + glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec3 line = p - focus;
        const float length = glm::length(line);
        RaycastHit hit;
        const Rigidbody* own = t->getComponent<Rigidbody>();
        if (length > 0.5f && physics->raycast(focus, line / length, length + 0.3f, hit, QuerySolid, own))
            shown = focus + line / length * std::max(0.6f, hit.distance - 0.35f);
    }
    if (shake_ > 0.0f) {
        shakeClock_ += dt;
        const glm::vec3 wobble{std::sin(shakeClock_ * 53.0f), std::sin(shakeClock_ * 41.0f + 1.3f),
                               std::sin(shakeClock_ * 47.0f + 2.1f)};
        shown += wobble * shake_;
        shake_ *= std::exp(-dt * 7.0f);
        if (shake_ < 0.003f) shake_ = 0.0f;
    }
    transform().setPosition(shown);
    shown_ = shown;
    transform().lookAt(tt.position());
}

void SmoothFollowCSharp::shakeBy(float metres) {
    if (!(metres > 0.0f)) return;
    shake_ = std::min(0.6f, std::max(shake_, metres));
}

}  // namespace mp
