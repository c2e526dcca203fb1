// The seen swap: pieces over the hidden form in use for the swap's 1.3 s, gone the frame the other
// form appears, the original drawn again; a form without parts logs and shows nothing.
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/TransformationFx.h"

using namespace mp;

namespace {

// EngineFixture is the first base, so the engine exists before the member initialisers below
// create objects in it. The members keep that order too, since fx is added to manager.
struct TransformationFxTest : test::EngineFixture, ::testing::Test {
    GameObject& car = engine.createObject("Car");
    GameObject& robot = engine.createObject("Robot");
    GameObject& manager = engine.createObject("Manager");
    TransformationFx& fx = manager.addComponent<TransformationFx>();

    // The position is local to the form's root and the size is the local scale, so the tests can
    // give a form's layout as plain numbers.
    MeshRenderer& part(GameObject& root, const char* name, glm::vec3 pos, glm::vec3 size) {
        GameObject& go = engine.createObject(name, &root);
        go.transform().localPosition = pos;
        go.transform().localScale = size;
        return go.addComponent<MeshRenderer>();
    }
    // The pieces hang under the car while a show runs; null means that they have been removed.
    Transform* pieces() const { return car.transform().find("TransformationPieces"); }
};

TEST_F(TransformationFxTest, PiecesFlyFromCarToRobotAndLeaveAtTheSwap) {
    MeshRenderer& body = part(car, "Body", {0, 0.5f, 0}, {1.8f, 0.6f, 4.0f});
    MeshRenderer& wheel = part(car, "Wheel", {0.9f, 0.3f, 1.2f}, {0.3f, 0.6f, 0.6f});
    part(robot, "Torso", {0, 1.4f, 0}, {0.8f, 1.0f, 0.5f});
    part(robot, "Head", {0, 2.2f, 0}, {0.4f, 0.4f, 0.4f});
    part(robot, "LegL", {-0.2f, 0.5f, 0}, {0.25f, 1.0f, 0.25f});
    // The form to come is hidden when the show starts, as in play, so its layout has to be read
    // from an inactive object.
    robot.setActive(false);
    frames(1);

    // Parts pair up by size: the body (1.8 * 0.6 * 4.0 = 4.32) is the car's largest and the torso
    // (0.8 * 1.0 * 0.5 = 0.4) the robot's, so piece 0 travels from one to the other. Two car parts
    // against three robot parts make three pieces.
    fx.play(&car, &robot);
    ASSERT_TRUE(fx.playing());
    EXPECT_EQ(fx.pieceCount(), 3) << "one piece for each part of the larger form";
    EXPECT_FALSE(body.enabled() || wheel.enabled()) << "the original hides under its pieces";
    ASSERT_NE(pieces(), nullptr);
    const glm::vec3 start = pieces()->child(0).localPosition;
    EXPECT_NEAR(glm::distance(start, glm::vec3(0, 0.5f, 0)), 0.0f, 1e-3f) << "the biggest piece starts as the body";

    // Half of the 1.3 s show.
    seconds(0.65);
    EXPECT_NEAR(fx.progress(), 0.5f, 0.03f);
    const Transform& mid = pieces()->child(0);
    EXPECT_GT(mid.localPosition.y, 0.5f + 0.3f) << "at half time the pieces are up in the air";

    seconds(0.65);
    EXPECT_TRUE(fx.playing()) << "the pieces wait for the swap";
    EXPECT_NEAR(glm::distance(pieces()->child(0).localPosition, glm::vec3(0, 1.4f, 0)), 0.0f, 1e-3f)
        << "and end in the robot's layout, the body as the trunk";

    robot.setActive(true);  // the gameplay manager swaps the forms
    car.setActive(false);
    // One frame is enough for the show to see that the robot is active, remove the pieces and turn
    // the car's renderers back on. The car is inactive by now, so the check below reads each
    // renderer's own flag.
    frames(1);
    EXPECT_FALSE(fx.playing());
    EXPECT_EQ(pieces(), nullptr);
    EXPECT_TRUE(body.enabled() && wheel.enabled()) << "the car is whole for its next use";
}

TEST_F(TransformationFxTest, NothingToFoldIsLoggedAndAStuckShowEnds) {
    part(car, "Body", {0, 0.5f, 0}, {1.8f, 0.6f, 4.0f});
    fx.play(&car, &robot);  // the robot has no parts
    EXPECT_FALSE(fx.playing());
    EXPECT_TRUE(engine.log().hasPart("has no mesh parts to fold"));
    fx.play(nullptr, &robot);
    EXPECT_FALSE(fx.playing());

    // With a part added, the same call now starts a show, so the two refused calls left nothing
    // behind that blocks it.
    part(robot, "Torso", {0, 1.4f, 0}, {0.8f, 1.0f, 0.5f});
    robot.setActive(false);
    fx.play(&car, &robot);
    ASSERT_TRUE(fx.playing());
    // The first test still finds the show playing at 1.3 s; without a swap it must give up by 2.0
    // s, or the pieces would stay over a car that is still in use.
    seconds(2.0);  // no swap ever comes (the level was left): the show still ends
    EXPECT_FALSE(fx.playing());
}

}  // namespace
