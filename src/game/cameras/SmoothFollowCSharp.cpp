/*
 * Each late update eases yaw and height towards the target's, stands the camera behind it, pulls
 * it in front of whatever blocks the view, adds any shake, and last turns it by lookDirection. The
 * eased follow is kept in followed_ and followYaw_, apart from what was shown in shown_ and
 * shownRotation_. Pull-ins, shake and sideways framing therefore do not feed into the next frame's
 * follow.
 */
#include "game/cameras/SmoothFollowCSharp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/cameras/MyLookAt.h"

namespace mp {

void SmoothFollowCSharp::bind(TypeBuilder<SmoothFollowCSharp>& t) {
    t.field("target", &SmoothFollowCSharp::target);
    t.field("distance", &SmoothFollowCSharp::distance);
    t.field("height", &SmoothFollowCSharp::height);
    t.field("heightDamping", &SmoothFollowCSharp::heightDamping);
    t.field("rotationDamping", &SmoothFollowCSharp::rotationDamping);
    t.field("keepInSight", &SmoothFollowCSharp::keepInSight);
    t.field("objectiveArrow", &SmoothFollowCSharp::objectiveArrow);
    t.field("frameRange", &SmoothFollowCSharp::frameRange);
    t.field("frameMargin", &SmoothFollowCSharp::frameMargin);
    t.field("frameDamping", &SmoothFollowCSharp::frameDamping);
}

// Turns the shorter way round: from 350 to 10 the difference of -340 becomes +20, so t = 0.5 gives
// 360. The result is not wrapped back into one turn.
float SmoothFollowCSharp::lerpAngle(float a, float b, float t) {
    float delta = std::fmod(b - a, 360.0f);
    if (delta < 0.0f) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * std::clamp(t, 0.0f, 1.0f);
}

// Works in radians, with limit as half the usable view. With car 0, other 0.5 and limit 0.4 the
// answer is 0.1, the smallest turn that brings both in. fits is only ever set to false, so the
// caller must start it at true or its own condition, and can pass one flag through both axes.
float SmoothFollowCSharp::frameAngle(float car, float other, float limit, bool* fits) {
    const float pi = 3.14159265f;
    float d = std::fmod(other - car, 2.0f * pi);
    if (d > pi) d -= 2.0f * pi;
    if (d < -pi) d += 2.0f * pi;
    if (std::fabs(d) > 2.0f * limit) {  // no single view holds both
        if (fits) *fits = false;
        return car;
    }
    // The view lies in [other - limit, other + limit] and in [car - limit, car + limit]: the car's
    // own angle when that is inside, else the nearest end.
    return car + std::clamp(0.0f, d - limit, d + limit);
}

namespace {

// Yaw is 0 along +Z and grows towards +X; pitch is positive looking down. The vector returned by
// lookDirection undoes exactly these two, so the signs must change together.
float yawOf(const glm::vec3& d) { return std::atan2(d.x, d.z); }
float pitchOf(const glm::vec3& d) { return -std::atan2(d.y, glm::length(glm::vec2(d.x, d.z))); }

}  // namespace

glm::vec3 SmoothFollowCSharp::lookDirection(const glm::vec3& eye, const glm::vec3& car, float dt) {
    const glm::vec3 toCar = car - eye;
    const float carYaw = yawOf(toCar), carPitch = pitchOf(toCar);
    // These are offsets from the direction to the car and stay zero unless a destination fits, so
    // losing one swings the view back through the same easing.
    float wantYaw = 0.0f, wantPitch = 0.0f;
    framed_ = nullptr;
    const MyLookAt* arrow = objectiveArrow.get();
    // An arrow that has hidden itself on arrival gives no destination to frame.
    GameObject* goal = arrow && arrow->gameObject().activeInHierarchy() ? arrow->target.get() : nullptr;
    if (goal && glm::distance(goal->transform().position(), car) <= frameRange) {
        const Camera* cam = gameObject().getComponent<Camera>();
        const Renderer* r = engine().service<Renderer>();
        const float aspect = r && r->ok() ? r->aspect() : 16.0f / 9.0f;
        const float halfV = glm::radians((cam ? cam->fieldOfView : 60.0f) * 0.5f);
        // The field of view is vertical; its tangent, not the angle, scales with the aspect. 60
        // degrees at 16:9 gives a half width of about 45.7 degrees.
        const float halfH = std::atan(std::tan(halfV) * aspect);
        const float margin = std::clamp(frameMargin, 0.1f, 1.0f);
        const glm::vec3 toGoal = goal->transform().position() - eye;
        bool fits = glm::dot(toGoal, toCar) > 0.0f;  // a destination behind the camera is the arrow's job
        const float yaw = frameAngle(carYaw, yawOf(toGoal), halfH * margin, &fits);
        const float pitch = frameAngle(carPitch, pitchOf(toGoal), halfV * margin, &fits);
        if (fits) {
            wantYaw = yaw - carYaw;
            wantPitch = pitch - carPitch;
            framed_ = goal;
        }
    }
    const float k = std::clamp(frameDamping * dt, 0.0f, 1.0f);
    frameYaw_ += (wantYaw - frameYaw_) * k;
    framePitch_ += (wantPitch - framePitch_) * k;
    const float yaw = carYaw + frameYaw_, pitch = carPitch + framePitch_;
    return {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

void SmoothFollowCSharp::lateUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    const float dt = engine().time().deltaTime;
    const Transform& tt = t->transform();
    // If nobody has moved the camera since the last frame, drop the pull-in and shake and go on
    // from the followed position; otherwise the new place is kept. Only its height is used below.
    if (hasFollowed_ && glm::distance(transform().position(), shown_) < 1e-4f) transform().setPosition(followed_);
    const float wantedYaw = tt.eulerAngles().y;
    const float wantedHeight = tt.position().y + height;

    // The heading the follow is on: its own, unless something else has turned the camera since (the
    // view may look aside to frame a destination, which is no turn of the follow).
    const bool ownTurn = hasFollowed_ && std::fabs(glm::dot(transform().rotation(), shownRotation_)) > 0.99999f;
    float yaw = ownTurn ? followYaw_ : transform().eulerAngles().y;
    float h = transform().position().y;
    yaw = lerpAngle(yaw, wantedYaw, rotationDamping * dt);
    h += (wantedHeight - h) * std::clamp(heightDamping * dt, 0.0f, 1.0f);

    const float rad = glm::radians(yaw);
    const glm::vec3 back{std::sin(rad), 0.0f, std::cos(rad)};  // +Z turned by the yaw
    glm::vec3 p = tt.position() - back * distance;
    p.y = h;
    // Stored before the pull-in and the shake, which must not reach the next frame's easing.
    followed_ = p;
    followYaw_ = yaw;
    hasFollowed_ = true;

    glm::vec3 shown = p;
    PhysicsWorld* physics = keepInSight ? engine().service<PhysicsWorld>() : nullptr;
    if (physics) {
        // The ray starts a metre above the target's position and skips the target's own body,
        // which would otherwise block it.
        const glm::vec3 focus = tt.position() + glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec3 line = p - focus;
        const float length = glm::length(line);
        RaycastHit hit;
        const Rigidbody* own = t->getComponent<Rigidbody>();
        // The ray runs 0.3 past the camera to catch a wall just behind it. A hit at 4 puts the
        // camera at 3.65 from the focus, and one at 0.7 at 0.6, the least allowed. The length
        // check also keeps the division away from zero.
        if (length > 0.5f && physics->raycast(focus, line / length, length + 0.3f, hit, QuerySolid, own))
            shown = focus + line / length * std::max(0.6f, hit.distance - 0.35f);
    }
    if (shake_ > 0.0f) {
        shakeClock_ += dt;
        const glm::vec3 wobble{std::sin(shakeClock_ * 53.0f), std::sin(shakeClock_ * 41.0f + 1.3f),
                               std::sin(shakeClock_ * 47.0f + 2.1f)};
        shown += wobble * shake_;
        // The decay depends on time, not frame count: the strongest shake, 0.6, falls under the
        // cut-off after about 0.76 seconds.
        shake_ *= std::exp(-dt * 7.0f);
        if (shake_ < 0.003f) shake_ = 0.0f;
    }
    transform().setPosition(shown);
    shown_ = shown;
    transform().lookAt(shown + lookDirection(shown, tt.position(), dt));
    // Read back from the transform after the turn, so the next frame compares against what was
    // really set.
    shownRotation_ = transform().rotation();
}

// Shakes do not add up: the stronger one wins, up to 0.6. The negated test turns away NaN as well
// as zero and negative values.
void SmoothFollowCSharp::shakeBy(float metres) {
    if (!(metres > 0.0f)) return;
    shake_ = std::min(0.6f, std::max(shake_, metres));
}

}  // namespace mp
