// The driver's car pilot on its own: where it aims, when it brakes, backs off and backs out.
#include <gtest/gtest.h>

#include "game/bot/CarPilot.h"

using namespace mp;

namespace {

constexpr float kDt = 1.0f / 60.0f;

CarPilot::View ahead(glm::vec3 target, float speed = 30.0f) {
    CarPilot::View v;
    v.position = {0, 0, 0};
    v.forward = {0, 0, 1};
    v.speed = speed;
    v.target = target;
    return v;
}

TEST(CarPilot, BearingIsPositiveToTheRight) {
    const glm::vec3 o{0.0f}, f{0, 0, 1};
    EXPECT_NEAR(CarPilot::bearing(o, f, {0, 0, 10}), 0.0f, 1e-3f);
    EXPECT_NEAR(CarPilot::bearing(o, f, {10, 0, 0}), 90.0f, 1e-3f);
    EXPECT_NEAR(CarPilot::bearing(o, f, {-10, 0, 10}), -45.0f, 1e-3f);
    EXPECT_NEAR(std::abs(CarPilot::bearing(o, f, {0, 0, -10})), 180.0f, 1e-3f);
    EXPECT_NEAR(CarPilot::bearing(o, {1, 0, 0}, {0, 0, -10}), 90.0f, 1e-3f);  // facing +X, -Z is right
}

TEST(CarPilot, AimsAheadOfAMovingTargetAndSteersTowardIt) {
    CarPilot::View v = ahead({0, 0, 30}, 36.0f);  // 10 m/s: three seconds away, the lead is capped
    v.targetVelocity = {9, 0, 0};
    const glm::vec3 aim = CarPilot::aimPoint(v);
    EXPECT_NEAR(aim.x, 13.5f, 1e-3f);
    CarPilot p;
    const auto c = p.drive(v, kDt);
    EXPECT_GT(c.steer, 0.5f);
    EXPECT_EQ(c.throttle, 1.0f);

    // A small correction is never lost under the stick's dead zone.
    CarPilot q;
    EXPECT_GE(q.drive(ahead({1.5f, 0, 30}), kDt).steer, 0.18f);
    EXPECT_EQ(CarPilot().drive(ahead({0, 0, 30}), kDt).steer, 0.0f);
}

TEST(CarPilot, SlowsToRamAndSteersForAWaypointOutOfSight) {
    CarPilot::View v = ahead({0, 0, 8}, 70.0f);
    v.targetVelocity = {0, 0, 9};  // 32 km/h: arrive about 25 km/h faster, not at 70
    EXPECT_NEAR(CarPilot::wantedSpeed(v, 0.0f), 32.4f + 25.0f, 0.1f);
    EXPECT_EQ(CarPilot().drive(v, kDt).brake, 1.0f);
    v.speed = 50.0f;
    EXPECT_EQ(CarPilot().drive(v, kDt).throttle, 1.0f);

    v.inSight = false;
    v.waypoint = {-20, 0, 0};
    EXPECT_EQ(CarPilot::aimPoint(v), v.waypoint);
    EXPECT_EQ(CarPilot().drive(v, kDt).steer, -1.0f);
}

TEST(CarPilot, BrakesForASharpTurnAtSpeed) {
    CarPilot p;
    const auto fast = p.drive(ahead({20, 0, 5}, 80.0f), kDt);
    EXPECT_EQ(fast.throttle, 0.0f);
    EXPECT_EQ(fast.brake, 1.0f);
    const auto slow = p.drive(ahead({20, 0, 5}, 20.0f), kDt);
    EXPECT_GT(slow.throttle, 0.0f);
}

TEST(CarPilot, BacksOffAfterEachHitThenRamsAgain) {
    CarPilot p;
    CarPilot::View v = ahead({0, 0, 3}, 10.0f);
    EXPECT_EQ(p.drive(v, kDt).throttle, 1.0f);
    v.hits = 1;
    int backing = 0;
    for (int i = 0; i < 120; ++i) {
        const auto c = p.drive(v, kDt);
        if (c.brake > 0.0f && c.throttle == 0.0f) ++backing;
        else break;
    }
    EXPECT_NEAR(backing * kDt, 0.9f, 0.05f);
    EXPECT_EQ(p.drive(v, kDt).throttle, 1.0f);
    EXPECT_FALSE(p.reversing());
}

TEST(CarPilot, BacksOutWhenStuckAgainstSomething) {
    CarPilot p;
    CarPilot::View v = ahead({10, 0, 40}, 0.0f);
    int pushing = 0;
    while (p.drive(v, kDt).throttle > 0.0f && pushing < 600) ++pushing;
    EXPECT_NEAR(pushing * kDt, 1.0f, 0.05f);
    EXPECT_TRUE(p.reversing());
    const auto c = p.drive(v, kDt);
    EXPECT_EQ(c.brake, 1.0f);
    EXPECT_LT(c.steer, 0.0f);  // reversing the other way swings the nose toward the target
}

}  // namespace
