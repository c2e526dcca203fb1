// Rigid bodies: falling and landing, collision enter, kinematic switching, time scale 0, leaving the
// world, and bad numbers that must never reach a transform.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"

using namespace mp;
using mp::test::PhysicsFixture;
using mp::test::PhysicsRecorder;

namespace {

struct Bodies : PhysicsFixture, ::testing::Test {};

TEST_F(Bodies, BoxLandsOnGroundAndReportsCollisionWithTag) {
    auto& g = ground();
    g.tag = "Road";
    auto& crate = box("Crate", {0, 3, 0}, {1, 1, 1});
    body(crate, 10.0f);
    // Both recorders are in place before the first step, so each side can hear the landing.
    auto& heard = crate.addComponent<PhysicsRecorder>();
    auto& groundHeard = g.addComponent<PhysicsRecorder>();
    steps(500);  // landing, settling and ten seconds of rest (asleep for most of it)
    // The crate is 1 m tall, so its centre rests 0.5 m above the ground.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    ASSERT_EQ(heard.count("collide:Ground"), 1) << "one enter for the landing and the rest after it";
    const Collision& c = heard.collisions[0];
    EXPECT_EQ(c.gameObject->tag, "Road");
    // The ground has no Rigidbody, so the crate is told of none; the ground in turn is given the
    // crate's.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_GT(c.normal.y, 0.9f) << "the normal points from the ground towards the crate";
    EXPECT_GT(c.impulse, 0.0f);
    // Measured as the listener's motion relative to the other side, so a crate coming down reads
    // negative in y.
    EXPECT_LT(c.relativeVelocity.y, -3.0f);
    ASSERT_EQ(groundHeard.count("collide:Crate"), 1);
    EXPECT_EQ(groundHeard.collisions[0].rigidbody, crate.getComponent<Rigidbody>());
}

TEST_F(Bodies, ChildCollidersCompoundIntoTheNearestBody) {
    ground();
    auto& car = engine.createObject("Car");
    car.transform().localPosition = {0, 2, 0};
    auto& rb = body(car, 100.0f);
    // Positions are local to the car: the cabin spans 0.5 to 1.0 m above the car's centre and so
    // sits on the chassis, whose top is at 0.5.
    auto& cabin = box("Cabin", {0, 0.75f, 0}, {1, 0.5f, 1}, false, &car);
    auto& chassis = box("Chassis", {0, 0, 0}, {2, 1, 4}, false, &car);
    EXPECT_EQ(cabin.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    EXPECT_EQ(chassis.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    steps(150);
    // The chassis (1 m tall) rests on the road; the cabin rides on top, not fallen through it.
    EXPECT_NEAR(car.transform().position().y, 0.5f, 0.05f);
    // The car's centre rests at 0.5 and the cabin is 0.75 above it, together 1.25.
    EXPECT_NEAR(cabin.transform().position().y, 1.25f, 0.05f);
    // A ball dropped on the cabin hits the cabin and hears the car as the other side.
    auto& ball = engine.createObject("Ball");
    // Starts above the cabin's roof, which is at 0.5 + 1.0 = 1.5 m.
    ball.transform().localPosition = {0, 4, 0};
    body(ball, 1.0f);
    ball.addComponent<SphereCollider>().radius = 0.2f;
    auto& heard = ball.addComponent<PhysicsRecorder>();
    steps(60);
    ASSERT_EQ(heard.count("collide:Car"), 1);
    // The event names the object that owns the body, the car, but the collider is the child's that
    // was really touched.
    EXPECT_EQ(heard.collisions[0].collider, cabin.getComponent<BoxCollider>());
}

TEST_F(Bodies, RammingAKinematicCarTellsBothSidesWithTheirTags) {
    auto& traffic = box("Traffic", {0, 1, 6}, {2, 1.5f, 4});
    traffic.tag = "Enemy";
    // The last argument makes the body kinematic.
    body(traffic, 1200.0f, true);
    auto& trafficHeard = traffic.addComponent<PhysicsRecorder>();
    auto& police = box("Police", {0, 1, 0}, {2, 1.5f, 4});
    police.tag = "Player";
    auto& rb = body(police, 1200.0f);
    // There is no ground in this test, so gravity would pull the car down and away from its
    // target.
    rb.useGravity = false;
    auto& heard = police.addComponent<PhysicsRecorder>();
    // The noses are 2 m apart (z = 2 against z = 4), which at 10 m/s takes 10 steps of 0.02 s; the
    // 30 steps below leave plenty.
    rb.setVelocity({0, 0, 10});
    steps(30);
    ASSERT_EQ(heard.count("collide:Traffic"), 1);
    EXPECT_EQ(heard.collisions[0].gameObject->tag, "Enemy");
    EXPECT_NEAR(heard.collisions[0].relativeVelocity.z, 10.0f, 0.5f);
    ASSERT_EQ(trafficHeard.count("collide:Police"), 1);
    EXPECT_EQ(trafficHeard.collisions[0].gameObject->tag, "Player");
    EXPECT_EQ(traffic.transform().position(), glm::vec3(0, 1, 6)) << "a kinematic car is not pushed";
}

TEST_F(Bodies, AColliderPutUnderABodyJoinsIt) {
    // A passenger picked up into the car rides along as part of the car.
    auto& car = box("Car", {0, 20, 0}, {2, 1, 4});
    auto& rb = body(car, 1000.0f);
    rb.useGravity = false;
    auto& passenger = box("Passenger", {10, 0.9f, 0}, {0.5f, 1.8f, 0.5f});
    // Lets the passenger exist as a collider of its own first, so the test covers one that changes
    // body and not one that starts out attached.
    steps(2);
    EXPECT_EQ(passenger.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    // false keeps the local values rather than the world place; the next line then seats the
    // passenger 1.5 m above the car's centre.
    passenger.transform().setParent(&car.transform(), false);
    passenger.transform().localPosition = {0, 1.5f, 0};
    rb.setVelocity({0, 0, 5});
    steps(20);
    EXPECT_EQ(passenger.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    RaycastHit hit;
    ASSERT_TRUE(world.raycast(passenger.transform().position() + glm::vec3(0, 5, 0), {0, -1, 0}, 10.0f, hit));
    // A ray reports the collider's own object, the passenger, together with the body it belongs
    // to, the car's.
    EXPECT_EQ(hit.gameObject, &passenger);
    EXPECT_EQ(hit.rigidbody, &rb);
    // Aims at the old spot at x = 10; a hit would mean the collider had been left behind when it
    // joined the car.
    EXPECT_FALSE(world.raycast({10, 5, 0}, {0, -1, 0}, 10.0f, hit)) << "nothing left where it stood";
}

TEST_F(Bodies, MadeKinematicStopsDeadAndStaysThenDrivesOnWhenDynamic) {
    auto& crate = box("Crate", {0, 20, 0}, {1, 1, 1});
    auto& rb = body(crate);
    rb.useGravity = false;
    rb.setVelocity({5, 0, 0});
    steps(25);
    const glm::vec3 before = crate.transform().position();
    // 25 steps of 0.02 s at 5 m/s make 2.5 m.
    EXPECT_NEAR(before.x, 2.5f, 0.1f);
    rb.isKinematic = true;  // written as a field, the way a scene or scenario would
    // Gravity is switched on to show that a kinematic body ignores it as well as its old velocity.
    rb.useGravity = true;
    steps(50);
    EXPECT_NEAR(glm::distance(crate.transform().position(), before), 0.0f, 1e-4f) << "stops dead and stays";
    // Still kinematic: it follows its transform.
    crate.transform().localPosition = {0, 20, 5};
    steps(1);
    EXPECT_EQ(crate.transform().position(), glm::vec3(0, 20, 5));
    // Gravity goes off before the body turns dynamic, so it moves along z alone: 50 steps of 0.02
    // s at 4 m/s make 4 m, from z = 5 to 9.
    rb.useGravity = false;
    rb.setKinematic(false);
    rb.setVelocity({0, 0, 4});
    steps(50);
    EXPECT_NEAR(crate.transform().position().z, 9.0f, 0.1f) << "drives on with the velocity it was given";
    EXPECT_NEAR(rb.velocity().z, 4.0f, 0.05f);
}

TEST_F(Bodies, AFastBallDoesNotPassThroughAThinWall) {
    auto& wall = box("Wall", {0, 0, 10}, {10, 10, 0.2f});
    auto& heardWall = wall.addComponent<PhysicsRecorder>();
    auto& ball = engine.createObject("Ball");
    auto& rb = body(ball, 0.2f);
    rb.useGravity = false;
    ball.addComponent<SphereCollider>().radius = 0.1f;
    // Testing only the end of each step would see the ball at z = 9 and then 12, on either side of
    // a wall that spans 9.9 to 10.1.
    rb.setVelocity({0, 0, 150});  // 3 m per step against a wall 20 cm thick
    steps(20);
    EXPECT_LT(ball.transform().position().z, 10.0f);
    EXPECT_EQ(heardWall.count("collide:Ball"), 1);
}

TEST_F(Bodies, NothingStepsWhileTimeScaleIsZero) {
    auto& crate = box("Crate", {0, 20, 0}, {1, 1, 1});
    body(crate);
    steps(5);
    const long stepsBefore = world.stepCount();
    const glm::vec3 at = crate.transform().position();
    engine.time().timeScale = 0.0f;
    // A second of frames, which would bring about 50 steps at normal speed.
    frames(60);
    EXPECT_EQ(world.stepCount(), stepsBefore);
    EXPECT_EQ(crate.transform().position(), at);
    engine.time().timeScale = 1.0f;
    // Six frames are 0.1 s, enough for several steps of 0.02 s.
    frames(6);
    EXPECT_GT(world.stepCount(), stepsBefore);
    EXPECT_LT(crate.transform().position().y, at.y);
}

TEST_F(Bodies, FallingOutOfTheWorldIsLoggedOnceAndFrozen) {
    // Starts far down so that the 200 steps, 4 s of falling, carry it past the lower limit.
    auto& crate = box("Crate", {0, -95, 0}, {1, 1, 1});
    auto& rb = body(crate);
    steps(200);
    EXPECT_TRUE(rb.outOfWorld());
    EXPECT_EQ(engine.log().countPart("/Crate fell out of the world"), 1u);
    const float y = crate.transform().position().y;
    // Compared exactly afterwards: a body that left the world must not move at all, not just
    // slowly.
    steps(50);
    EXPECT_EQ(crate.transform().position().y, y);
    // Put back by the game, it lives again.
    crate.transform().localPosition = {0, 5, 0};
    // Writing a new place into the transform is enough to bring the body back; no call on the
    // Rigidbody is needed.
    steps(5);
    EXPECT_FALSE(rb.outOfWorld());
    EXPECT_LT(crate.transform().position().y, 5.0f);
}

TEST_F(Bodies, NonFiniteInputNeverReachesATransform) {
    ground();
    auto& crate = box("Crate", {0, 2, 0}, {1, 1, 1});
    auto& rb = body(crate);
    const float nan = std::nanf("");
    // Velocity, force and torque each get a bad number, since each is a separate way into the
    // simulation.
    rb.setVelocity({nan, 0, 0});
    rb.addForce({0, nan, 0});
    rb.addTorque({INFINITY, 0, 0});
    steps(20);
    const glm::vec3 p = crate.transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(engine.log().hasPart("non-finite velocity was ignored"));
    // A NaN written into a transform by the game is ignored by the physics, logged once.
    crate.transform().localPosition = {nan, 1, 0};
    // Steps with the NaN still in the transform; the finite place written afterwards must then be
    // taken up as usual.
    steps(5);
    crate.transform().localPosition = {0, 1, 0};
    steps(5);
    const glm::vec3 q = crate.transform().position();
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
    EXPECT_TRUE(engine.log().hasPart("not a finite pose"));
}

TEST_F(Bodies, FrozenRotationKeepsACapsuleUpright) {
    ground();
    auto& robot = engine.createObject("Robot");
    robot.transform().localPosition = {0, 1.1f, 0};
    auto& rb = body(robot, 80.0f);
    rb.freezeRotation = true;
    robot.addComponent<CapsuleCollider>();
    steps(20);
    // An impulse of 400 on 80 kg adds 5 m/s. It acts 0.9 m above the centre, so without the frozen
    // rotation it would tip the capsule over.
    rb.addForceAtPosition({0, 0, 400}, robot.transform().position() + glm::vec3(0, 0.9f, 0), ForceMode::Impulse);
    steps(60);
    // A dot product of 0.999 allows a tilt of about 2.5 degrees; the check after it shows the push
    // still moved the robot.
    EXPECT_GT(glm::dot(robot.transform().up(), glm::vec3(0, 1, 0)), 0.999f);
    EXPECT_GT(robot.transform().position().z, 1.0f);
}

}  // namespace
