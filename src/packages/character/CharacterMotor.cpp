/*
 * Turns stored requests into body velocity. `move` and `jump` only record what is wanted and when;
 * fixedUpdate then probes the ground, brings the horizontal velocity toward the request and
 * applies a pending jump, otherwise leaving the vertical velocity as it was. Requests expire, so a
 * controller has to repeat `move` every frame to keep walking. Without an enabled, non-kinematic
 * Rigidbody the object is translated directly.
 */
#include "packages/character/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace mp {

void CharacterMotor::move(const glm::vec3& velocity) {
    // A non-finite request is dropped without touching the stored one, which then goes stale by
    // itself.
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.z)) return;
    wanted_ = {velocity.x, 0.0f, velocity.z};
    wantedFrame_ = engine().time().frameCount;
}

bool CharacterMotor::jump(float upSpeed) {
    // Written as a negated comparison so that a NaN speed is refused as well.
    if (!grounded_ || jumpBlock_ > 0.0f || !(upSpeed > 0.0f)) return false;
    jumpSpeed_ = upSpeed;
    jumpPending_ = true;
    jumpAskedAt_ = engine().time().time;
    return true;
}

void CharacterMotor::halt() {
    wanted_ = glm::vec3(0.0f);
    // Older than any frame count from zero up, so fixedUpdate treats the request as stale.
    wantedFrame_ = -10;
    jumpPending_ = false;
}

float CharacterMotor::speed() const {
    if (auto* rb = gameObject().getComponent<Rigidbody>()) {
        const glm::vec3 v = rb->velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    return 0.0f;
}

void CharacterMotor::turnTowards(const glm::vec3& direction, float degreesPerSecond, float dt) {
    glm::vec3 d{direction.x, 0.0f, direction.z};
    if (glm::length(d) < 1e-4f || dt <= 0.0f) return;
    d = glm::normalize(d);
    Transform& tr = transform();
    const float current = tr.eulerAngles().y;
    const float wantedYaw = glm::degrees(std::atan2(d.x, d.z));
    // Wraps the difference into -180 to 180 so the turn takes the short way. From 350 to 10
    // degrees: 10 - 350 + 540 = 200, minus 180 gives +20 rather than -340.
    float delta = std::fmod(wantedYaw - current + 540.0f, 360.0f) - 180.0f;
    const float step = degreesPerSecond * dt;
    delta = std::clamp(delta, -step, step);
    // The rotation is rebuilt from yaw alone, which also clears pitch and roll.
    tr.setRotation(Transform::fromEuler({0.0f, current + delta, 0.0f}));
}

bool CharacterMotor::probeGround(Rigidbody* rb) {
    PhysicsWorld* world = engine().service<PhysicsWorld>();
    if (!world) return true;  // no physics: the character walks on an endless floor
    glm::vec3 centre = transform().position();
    float half = 1.0f, radius = 0.3f;
    if (auto* cap = gameObject().getComponent<CapsuleCollider>()) {
        const glm::vec3 s = transform().lossyScale();
        centre = transform().transformPoint(cap->center);
        half = cap->height * 0.5f * s.y;
        radius = cap->radius * std::max(s.x, s.z);
    }
    // The middle of the feet and four points near the rim, so a character on an edge still stands.
    const glm::vec3 offsets[] = {{0, 0, 0}, {0.6f, 0, 0}, {-0.6f, 0, 0}, {0, 0, 0.6f}, {0, 0, -0.6f}};
    for (const glm::vec3& o : offsets) {
        RaycastHit hit;
        // The ray starts at the centre, so it must cover half the height first: a capsule 2 m high
        // at scale 1 reaches 1.2 m down with the default probe.
        if (world->raycast(centre + o * radius, {0, -1, 0}, half + groundProbe, hit, QuerySolid, rb)) return true;
    }
    return false;
}

void CharacterMotor::fixedUpdate() {
    const Time& t = engine().time();
    const float dt = t.deltaTime;
    // Movement asked for in the last frame's update (or this one's) is still current.
    const bool fresh = wantedFrame_ >= t.frameCount - 1;
    const glm::vec3 wanted = fresh ? wanted_ : glm::vec3(0.0f);
    jumpBlock_ = std::max(0.0f, jumpBlock_ - dt);

    Rigidbody* rb = gameObject().getComponent<Rigidbody>();
    if (!rb || !rb->enabled() || rb->isKinematic) {
        // No body to push: slide the object itself, flat.
        grounded_ = true;
        transform().translate(wanted * dt, Space::World);
        jumpPending_ = false;
        return;
    }
    // Just after a jump the probe would still find the floor below, so the block keeps the
    // character counted as airborne.
    grounded_ = jumpBlock_ <= 0.0f && probeGround(rb);
    glm::vec3 v = rb->velocity();
    glm::vec3 horizontal{v.x, 0.0f, v.z};
    const float accel = acceleration * (grounded_ ? 1.0f : airControl) * dt;
    const glm::vec3 diff = wanted - horizontal;
    const float len = glm::length(diff);
    // With acceleration 40 and a 0.02 s step, speed changes by at most 0.8 m/s per step; a smaller
    // remaining difference is closed exactly, which prevents overshoot.
    horizontal = rootMotion || len <= accel || len < 1e-6f ? wanted : horizontal + diff * (accel / len);
    v.x = horizontal.x;
    v.z = horizontal.z;
    // A jump asked for waits for the next step, but not for long: a late jump feels wrong.
    if (jumpPending_ && grounded_ && t.time - jumpAskedAt_ < 0.1) {
        v.y = jumpSpeed_;
        grounded_ = false;
        jumpBlock_ = 0.25f;
    }
    jumpPending_ = false;
    rb->setVelocity(v);
}

void CharacterMotor::bind(TypeBuilder<CharacterMotor>& t) {
    t.field("acceleration", &CharacterMotor::acceleration);
    t.field("airControl", &CharacterMotor::airControl);
    t.field("groundProbe", &CharacterMotor::groundProbe);
    t.field("rootMotion", &CharacterMotor::rootMotion);
}

}  // namespace mp
