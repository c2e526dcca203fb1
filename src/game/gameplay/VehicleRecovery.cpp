/*
 * Remembers where the vehicle was last upright and low, and uses that place to put it back on the
 * street grid. update decides when, recoveryPoint works out the spot from the remembered place and
 * heading, and recover moves the vehicle and stops its body. start fills the memory first, so that
 * a recovery before any good frame has a real place to work from.
 */
#include "game/gameplay/VehicleRecovery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace mp {

void VehicleRecovery::bind(TypeBuilder<VehicleRecovery>& t) {
    t.field("roadStep", &VehicleRecovery::roadStep);
    t.field("roadMin", &VehicleRecovery::roadMin);
    t.field("roadMax", &VehicleRecovery::roadMax);
    t.field("laneOffset", &VehicleRecovery::laneOffset);
    t.field("fallHeight", &VehicleRecovery::fallHeight);
    t.field("tiltLimit", &VehicleRecovery::tiltLimit);
    t.field("stuckSpeed", &VehicleRecovery::stuckSpeed);
    t.field("overturnedSeconds", &VehicleRecovery::overturnedSeconds);
    t.field("dropHeight", &VehicleRecovery::dropHeight);
    t.op("recover", &VehicleRecovery::recover);
    t.check(&VehicleRecovery::validate);
}

namespace {

// Heading in degrees about the y axis: 0 along +z, 90 along +x. recoveryPoint turns it back into a
// direction by the same convention.
float yawOf(const Transform& t) {
    glm::vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace

std::string VehicleRecovery::validate() const {
    // The tests are negated comparisons so that a NaN, which compares false, is refused too.
    // recoveryPoint divides by roadStep.
    if (!(roadStep > 0.0f)) return "roadStep must be above 0 (the distance between two roads)";
    if (!(roadMax >= roadMin)) return "roadMax must not be below roadMin";
    if (!(overturnedSeconds >= 0.0f)) return "overturnedSeconds must not be negative";
    return "";
}

void VehicleRecovery::start() {
    lastGood_ = transform().position();
    lastGoodYaw_ = yawOf(transform());
}

glm::vec3 VehicleRecovery::recoveryPoint(float& yawDegrees) const {
    const glm::vec3 p = lastGood_;
    auto nearestLine = [&](float v) {
        // With the default grid, 70 gives k = round(250 / 60) = 4 and so the line at 60. The clamp
        // holds a place outside the grid to its outermost road.
        float k = std::round((v - roadMin) / roadStep);
        return std::clamp(roadMin + k * roadStep, roadMin, roadMax);
    };
    // The nearest point on a north-south road (x fixed) and on an east-west road (z fixed).
    const glm::vec3 ns{nearestLine(p.x), 0.0f, std::clamp(p.z, roadMin, roadMax)};
    const glm::vec3 ew{std::clamp(p.x, roadMin, roadMax), 0.0f, nearestLine(p.z)};
    // Compares the distances along the axes; a tie goes to the north-south road. From (70, 20) the
    // candidates are (60, 20) at 10 and (70, 0) at 20, so north-south wins.
    const bool onNS = std::abs(p.x - ns.x) + std::abs(p.z - ns.z) <= std::abs(p.x - ew.x) + std::abs(p.z - ew.z);
    glm::vec3 at = onNS ? ns : ew;

    // Face along the road in the direction nearest to the last good heading, in the right-hand lane
    // of that direction.
    const float a = glm::radians(lastGoodYaw_);
    const glm::vec3 heading{std::sin(a), 0.0f, std::cos(a)};
    glm::vec3 along = onNS ? glm::vec3{0, 0, heading.z >= 0.0f ? 1.0f : -1.0f}
                           : glm::vec3{heading.x >= 0.0f ? 1.0f : -1.0f, 0, 0};
    // Facing +z, right is +x: on the road at x = 60 the vehicle lands at 63, and facing -z at 57.
    const glm::vec3 right{along.z, 0.0f, -along.x};
    at += right * laneOffset;
    at.y = dropHeight;
    yawDegrees = glm::degrees(std::atan2(along.x, along.z));
    return at;
}

void VehicleRecovery::recover() {
    float yaw = 0.0f;
    const glm::vec3 at = recoveryPoint(yaw);
    transform().setPosition(at);
    transform().setRotation(Transform::fromEuler({0.0f, yaw, 0.0f}));
    // Without this the speed of the fall or the roll would carry on from the new place.
    if (auto* body = gameObject().getComponentInParent<Rigidbody>()) {
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
    overturnedFor_ = 0.0f;
    lastGood_ = at;
    lastGoodYaw_ = yaw;
    char line[160];
    std::snprintf(line, sizeof line, "VehicleRecovery: %s put back on the road at (%.0f, %.0f)",
                  gameObject().name.c_str(), at.x, at.z);
    engine().log().info(line);
}

void VehicleRecovery::update() {
    const glm::vec3 p = transform().position();
    // A NaN height compares false with fallHeight, so it needs its own test, which also keeps such
    // a position out of lastGood_.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || p.y < fallHeight) {
        recover();
        return;
    }
    const auto* body = gameObject().getComponentInParent<Rigidbody>();
    const float speed = body ? glm::length(body->velocity()) : 0.0f;
    const bool overturned = transform().up().y < tiltLimit;
    if (overturned && speed < stuckSpeed) {
        overturnedFor_ += engine().time().deltaTime;
        if (overturnedFor_ >= overturnedSeconds) recover();
        return;
    }
    // Reached when the vehicle is upright or still moving fast enough, so separate short spells on
    // its side do not add up.
    overturnedFor_ = 0.0f;
    // Remember only places on the ground and upright: a car in the air over the edge is not a
    // place to come back to.
    if (!overturned && p.y < 2.5f) {
        lastGood_ = p;
        lastGoodYaw_ = yawOf(transform());
    }
}

}  // namespace mp
