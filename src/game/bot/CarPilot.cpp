#include "game/bot/CarPilot.h"

#include <algorithm>
#include <cmath>

namespace mp {

namespace {

// The car's on-screen stick ignores small deflections; a correction below it would be lost.
constexpr float kSmallestSteer = 0.18f;
constexpr float kFullLockDegrees = 25.0f;
constexpr float kBackOffSeconds = 0.9f;   // after a hit: long enough to separate the two cars
constexpr float kUnstickSeconds = 1.4f;   // backing out of a wall
constexpr float kStuckAfter = 1.0f;       // seconds of pedal with no movement
// Inside this of a zone's middle the car stands still; zones are a few metres across.
constexpr float kHoldRadius = 2.5f;

float clampSteer(float s) { return std::clamp(s, -1.0f, 1.0f); }

}  // namespace

float CarPilot::bearing(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& point) {
    glm::vec2 f(forward.x, forward.z);
    const glm::vec2 d(point.x - position.x, point.z - position.z);
    if (glm::length(d) < 1e-4f || glm::length(f) < 1e-6f) return 0.0f;  // on it, or pointing straight up
    f = glm::normalize(f);
    // Left-handed, Y up: +X is to the right of +Z.
    const float cross = f.y * d.x - f.x * d.y;
    const float dot = f.x * d.x + f.y * d.y;
    return glm::degrees(std::atan2(cross, dot));
}

glm::vec3 CarPilot::aimPoint(const View& v) {
    if (!v.inSight) return v.waypoint;
    const float gap = glm::length(glm::vec2(v.target.x - v.position.x, v.target.z - v.position.z));
    const float closing = std::max(std::abs(v.speed) / 3.6f, 6.0f);
    const float lead = std::clamp(gap / closing, 0.0f, 1.5f);
    return v.target + v.targetVelocity * lead;
}

float CarPilot::wantedSpeed(const View& v, float angle) {
    const float gap = glm::length(glm::vec2(v.target.x - v.position.x, v.target.z - v.position.z));
    const float targetKmh = glm::length(glm::vec2(v.targetVelocity.x, v.targetVelocity.z)) * 3.6f;
    // Far away: make up ground. Close: arrive 25 km/h faster than the target, a firm ram.
    float kmh = std::clamp(targetKmh + 25.0f + 1.2f * std::max(0.0f, gap - 10.0f), 30.0f, 100.0f);
    const float turn = std::min(std::abs(angle), 90.0f) / 90.0f;
    kmh *= 1.0f - 0.65f * turn;
    // A zone to stop in: slow enough near it to stand inside it in a car's length.
    if (v.hold) return std::clamp(6.0f + 2.0f * gap, 6.0f, std::max(kmh, 18.0f));
    return std::max(kmh, 18.0f);
}

CarPilot::Controls CarPilot::drive(const View& v, float dt) {
    Controls c;
    const glm::vec3 aim = aimPoint(v);
    const float angle = bearing(v.position, v.forward, aim);
    const float gap = glm::length(glm::vec2(v.target.x - v.position.x, v.target.z - v.position.z));

    if (v.hits > hitsSeen_) {
        hitsSeen_ = v.hits;
        reverseLeft_ = kBackOffSeconds;
        reverseSteer_ = 0.0f;
    }
    if (reverseLeft_ > 0.0f) {
        reverseLeft_ -= dt;
        c.brake = 1.0f;
        c.steer = reverseSteer_;
        stuckFor_ = 0.0f;
        return c;
    }

    if (v.hold && gap < kHoldRadius) {
        // In the zone: stand still until it has done its work.
        stuckFor_ = 0.0f;
        if (v.speed > 1.5f) c.brake = 1.0f;
        else if (v.speed < -1.5f) c.throttle = 0.4f;
        return c;
    }

    float steer = clampSteer(angle / kFullLockDegrees);
    if (std::abs(angle) > 2.0f && std::abs(steer) < kSmallestSteer) steer = angle > 0 ? kSmallestSteer : -kSmallestSteer;
    c.steer = steer;

    const float kmh = v.speed;
    const float wanted = wantedSpeed(v, angle);
    if (kmh > wanted + 8.0f) {
        c.brake = 1.0f;  // too fast for the turn or the ram: shed speed first
    } else if (std::abs(angle) > 120.0f && gap < 12.0f) {
        // Right behind us and close: back up turning the other way, which swings the nose round.
        reverseLeft_ = 0.8f;
        reverseSteer_ = angle > 0 ? -1.0f : 1.0f;
        c.brake = 1.0f;
        c.steer = reverseSteer_;
    } else {
        c.throttle = kmh < wanted ? 1.0f : 0.25f;
    }

    if (c.throttle > 0.0f && std::abs(kmh) < 3.0f) stuckFor_ += dt;
    else stuckFor_ = 0.0f;
    if (stuckFor_ > kStuckAfter) {
        stuckFor_ = 0.0f;
        reverseLeft_ = kUnstickSeconds;
        reverseSteer_ = angle > 0 ? -1.0f : 1.0f;
    }
    return c;
}

}  // namespace mp
