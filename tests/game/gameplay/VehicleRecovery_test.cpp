/*
 * Places a car by hand, lets the recovery component watch it for some frames and checks whether
 * and where it is put back. An upright car on the ground is remembered as the last good place; a
 * fall below the ground or a lasting roll brings the car back from there, upright and in a lane.
 * The log line tells the tests that a recovery took place.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "game/gameplay/VehicleRecovery.h"

using namespace mp;
using namespace mp::test;

namespace {

struct Recovery : EngineFixture, ::testing::Test {
    GameObject& car = engine.createObject("Car");
    VehicleRecovery& rec = car.addComponent<VehicleRecovery>();
    // Moves the car at once without stepping the engine, so the component learns of the new pose
    // in the next frame.
    void place(glm::vec3 p, float yaw, float roll = 0.0f) {
        car.transform().setPosition(p);
        car.transform().setRotation(Transform::fromEuler({0.0f, yaw, roll}));
    }
    bool logged() { return engine.log().hasPart("VehicleRecovery: Car put back on the road"); }
};

}  // namespace

// Where a car comes back: the nearest road's right-hand lane for the way it was heading.
TEST_F(Recovery, PutsTheCarInTheRightHandLaneOfTheNearestRoad) {
    // Headings snap to the nearest quarter turn and the lane lies 3 units right of the road's
    // centre. At x 61 heading 10 the road is at 60, giving 63 and yaw 0; heading 170 becomes 180,
    // whose right is the other side, 57. Heading east, right is towards negative z: -120 - 3 =
    // -123. The coordinate along the road is kept.
    struct Case {
        const char* what;
        glm::vec3 lastGood;
        float yaw;
        glm::vec3 at;
        float atYaw;
    } cases[] = {
        {"on a north-south road heading north", {61, 0.5f, 20}, 10, {63, 0.6f, 20}, 0},
        {"on the same road heading south", {59, 0.5f, 20}, 170, {57, 0.6f, 20}, 180},
        {"on an east-west road heading east", {20, 0.5f, -118}, 80, {20, 0.6f, -123}, 90},
        {"in a block, nearer its west road", {70, 0.5f, 30}, 0, {63, 0.6f, 30}, 0},
        {"beyond the last road", {230, 0.5f, 10}, 0, {183, 0.6f, 10}, 0},
    };
    for (const Case& c : cases) {
        place(c.lastGood, c.yaw);
        frames(1);  // remembered as the last good place
        float yaw = 0.0f;
        glm::vec3 at = rec.recoveryPoint(yaw);
        EXPECT_NEAR(at.x, c.at.x, 1e-3) << c.what;
        EXPECT_NEAR(at.y, c.at.y, 1e-3) << c.what;
        EXPECT_NEAR(at.z, c.at.z, 1e-3) << c.what;
        EXPECT_NEAR(std::fmod(yaw + 360.0f, 360.0f), c.atYaw, 1e-2) << c.what;
    }
}

TEST_F(Recovery, AFallenCarComesBackNearWhereItLastDrove) {
    place({119, 0.5f, 40}, 0);
    // The upright frames must come first, as they record the place to return to.
    frames(2);
    place({119, -5.0f, 40}, 0);  // through the ground
    frames(1);
    EXPECT_TRUE(logged());
    glm::vec3 p = car.transform().position();
    EXPECT_NEAR(p.x, 123, 1e-3);
    EXPECT_NEAR(p.z, 40, 1e-3);
    EXPECT_GT(car.transform().up().y, 0.999f);
}

TEST_F(Recovery, AnOverturnedCarWaitsItsSecondsFirst) {
    place({0, 0.5f, 70}, 90);
    frames(2);
    // A roll of 120 degrees points the car's up vector downwards (cos 120 = -0.5). The wait lies
    // between 1.9 and 2.1 s, unlike a fall, which is handled in the next frame.
    place({0, 0.5f, 70}, 90, 120);  // on its roof
    seconds(1.9);
    EXPECT_FALSE(logged()) << "a car that is only tipping gets a moment to fall back";
    seconds(0.2);
    EXPECT_TRUE(logged());
    EXPECT_GT(car.transform().up().y, 0.999f);
}

TEST_F(Recovery, AnUprightCarIsNeverMoved) {
    // This spot is in no lane and the heading fits no road; being upright is enough to be left
    // alone.
    place({37, 0.5f, 14}, 33);
    seconds(5);
    EXPECT_FALSE(logged());
    EXPECT_NEAR(car.transform().position().x, 37, 1e-4);
}
