// Joints: hold under their load, break under a heavy hit and report the force, hinge about their axis.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"

using namespace mp;
using mp::test::PhysicsFixture;
using mp::test::PhysicsRecorder;

namespace {

// chain() has to run before hit(), because the ball is aimed at the link's height and the pointers
// are null until then. The recorder sits on the link, the object that carries the joint, and so
// outlives a joint that breaks.
struct Joints : PhysicsFixture, ::testing::Test {
    // Two links of a chain hanging from a fixed anchor block.
    GameObject* anchorBlock = nullptr;
    GameObject* link = nullptr;
    FixedJoint* joint = nullptr;
    PhysicsRecorder* heard = nullptr;

    void chain(float breakForce) {
        anchorBlock = &box("Anchor", {0, 10, 0}, {0.5f, 0.5f, 0.5f});
        // Kinematic, so the block stays put whatever pulls on it.
        body(*anchorBlock, 1.0f, true);
        link = &box("Link", {0, 9, 0}, {0.3f, 1.0f, 0.3f});
        body(*link, 2.0f);
        joint = &link->addComponent<FixedJoint>();
        joint->connectedBody = anchorBlock->getComponent<Rigidbody>();
        // In the link's own space this is the middle of its top face, at world height 9.5. The
        // block's underside is at 9.75, so the two never touch and the joint alone carries the
        // link.
        joint->anchor = {0, 0.5f, 0};
        joint->breakForce = breakForce;
        heard = &link->addComponent<PhysicsRecorder>();
    }
    void hit(float speed) {
        auto& ball = engine.createObject("Ball");
        ball.transform().localPosition = {-3, 9, 0};
        auto& rb = body(ball, 50.0f);
        // Without gravity the ball flies level at the link's centre height. Its front starts 2.45
        // m from the link's side, so at 20 m/s it arrives after about 0.12 s, some 6 steps.
        rb.useGravity = false;
        ball.addComponent<SphereCollider>().radius = 0.4f;
        rb.setVelocity({speed, 0, 0});
    }
};

TEST_F(Joints, HoldsItsOwnWeight) {
    chain(200.0f);  // the link weighs about 20 N
    steps(100);
    EXPECT_TRUE(heard->breakForces.empty());
    EXPECT_NEAR(link->transform().position().y, 9.0f, 0.02f);
    // At rest the joint carries just the link's weight, 2 * 9.81 = 19.62 N. The margin allows for
    // ripple in the solver.
    EXPECT_NEAR(joint->currentForce(), 2.0f * 9.81f, 3.0f);
}

TEST_F(Joints, BreaksUnderAHeavyHitAndReportsTheForce) {
    chain(200.0f);
    steps(10);
    ObjectRef linkRef(link);
    hit(20.0f);
    steps(30);
    // An ASSERT, as the next line reads element 0.
    ASSERT_EQ(heard->breakForces.size(), 1u);
    EXPECT_GE(heard->breakForces[0], 200.0f);
    // The joint is looked up again through the link; the stored joint pointer must not be used
    // once it has broken.
    EXPECT_EQ(link->getComponent<FixedJoint>(), nullptr) << "a broken joint goes away";
    // 1.2 s more of free fall is far more than the 1 m the next check asks for, and nothing lies
    // below to stop the link.
    steps(60);
    EXPECT_LT(link->transform().position().y, 8.0f) << "the freed link falls";
    EXPECT_EQ(heard->breakForces.size(), 1u);
}

TEST_F(Joints, ABreakForceWrittenWhileItHoldsCountsFromTheNextStep) {
    chain(std::numeric_limits<float>::infinity());
    steps(30);
    EXPECT_TRUE(heard->breakForces.empty());
    // Nothing but the field changes here, so the world has to pick up the new limit from a joint
    // already in use.
    joint->breakForce = 5.0f;  // less than the link's weight of about 20 N
    steps(5);
    ASSERT_EQ(heard->breakForces.size(), 1u) << "the link's own weight breaks the weaker joint";
    EXPECT_GE(heard->breakForces[0], 5.0f);
}

TEST_F(Joints, UnbreakableByDefault) {
    chain(std::numeric_limits<float>::infinity());
    steps(10);
    // The same ball that breaks the 200 N joint above; against an infinite limit no load is
    // enough.
    hit(20.0f);
    steps(60);
    EXPECT_TRUE(heard->breakForces.empty());
    EXPECT_NE(link->getComponent<FixedJoint>(), nullptr);
}

TEST_F(Joints, HingeSwingsAboutItsAxisOnly) {
    auto& door = box("Door", {0.5f, 1, 0}, {1, 2, 0.1f});
    auto& rb = body(door, 10.0f);
    rb.useGravity = false;
    auto& hinge = door.addComponent<HingeJoint>();  // to the world, along the left edge
    // The door is 1 wide with its centre at x 0.5, so this local point is its left edge, at world
    // (0, 1, 0).
    hinge.anchor = {-0.5f, 0, 0};
    hinge.axis = {0, 1, 0};
    steps(2);
    // The push lands on the free edge, 1 m from the hinge and square to the door, so it turns the
    // door instead of pulling along it.
    rb.addForceAtPosition({0, 0, 50}, {1, 1, 0}, ForceMode::Impulse);
    steps(20);
    const glm::vec3 p = door.transform().position();
    EXPECT_NEAR(p.y, 1.0f, 0.02f);
    // Seen from above, the centre must stay 0.5 from the edge at the origin. A door that never
    // moved would pass this too, so the next check asks for real travel in Z.
    EXPECT_NEAR(glm::distance(glm::vec2(p.x, p.z), glm::vec2(0, 0)), 0.5f, 0.03f) << "turns about the edge";
    EXPECT_GT(std::abs(p.z), 0.1f);

    // Axes with no direction, including one whose length is too big for a float.
    for (glm::vec3 axis : {glm::vec3(0), glm::vec3(0, -1e30f, 0), glm::vec3(1e30f)}) {
        // 1e30 itself fits in a float, but its square, 1e60, is beyond the limit of about 3.4e38.
        // validate() is called directly, so no step is needed between the axes.
        hinge.axis = axis;
        EXPECT_NE(hinge.validate().find("axis must be a non-zero direction"), std::string::npos);
    }
}

}  // namespace
