#include "game/cameras/SmoothFollowCSharp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace mp {

void SmoothFollowCSharp::bind(TypeBuilder<SmoothFollowCSharp>& t) {
    t.field("target", &SmoothFollowCSharp::target);
    t.field("distance", &SmoothFollowCSharp::distance);
    t.field("height", &SmoothFollowCSharp::height);
    t.field("heightDamping", &SmoothFollowCSharp::heightDamping);
    t.field("rotationDamping", &SmoothFollowCSharp::rotationDamping);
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
    transform().setPosition(p);
    transform().lookAt(tt.position());
}

}  // namespace mp
