// The direction arrow, the orbit camera, the chase camera and the free camera, on a headless engine
// stepped by exact frames.
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Text.h"
#include "game/cameras/CameraMovement.h"
#include "game/cameras/MyLookAt.h"
#include "game/cameras/OrbitCam.h"
#include "game/cameras/SmoothFollowCSharp.h"

namespace mp::test {
namespace {

struct Cameras : EngineFixture, ::testing::Test {
    GameObject& target = engine.createObject("Target");
};

TEST_F(Cameras, ArrowHidesAtOneUnitAndRoundsHalvesToEven) {
    struct Case {
        float distance;
        bool shown;
        const char* text;
    };
    const Case cases[] = {
        {1.0f, false, ""}, {0.2f, false, ""}, {1.01f, true, "Targets: 1 M"},
        {2.5f, true, "Targets: 2 M"}, {3.5f, true, "Targets: 4 M"}, {2.51f, true, "Targets: 3 M"},
        {120.4f, true, "Targets: 120 M"},
    };
    for (const Case& c : cases) {
        GameObject& arrow = engine.createObject("Arrow");
        auto& look = arrow.addComponent<MyLookAt>();
        auto& label = engine.createObject("Label").addComponent<Text>();
        look.distTxt = &label;
        look.target = &target;
        arrow.transform().setPosition({3.0f, 2.0f, 0.0f});
        target.transform().setPosition({3.0f, 2.0f, c.distance});
        frames(1);
        EXPECT_EQ(arrow.activeSelf(), c.shown) << c.distance;
        EXPECT_EQ(label.text, c.text) << c.distance;
        if (c.shown) {  // faces the target
            EXPECT_NEAR(arrow.transform().forward().z, 1.0f, 1e-4f);
        }
        engine.destroy(arrow);
        frames(1);
    }
}

TEST_F(Cameras, HiddenArrowStaysHiddenUntilShownAgain) {
    GameObject& arrow = engine.createObject("Arrow");
    auto& look = arrow.addComponent<MyLookAt>();
    look.target = &target;
    target.transform().setPosition({0.0f, 0.0f, 0.5f});
    frames(1);
    ASSERT_FALSE(arrow.activeSelf());
    target.transform().setPosition({0.0f, 0.0f, 30.0f});
    frames(3);
    EXPECT_FALSE(arrow.activeSelf());
    arrow.setActive(true);
    frames(1);
    EXPECT_TRUE(arrow.activeSelf());
    EXPECT_NEAR(look.lastDistance(), 30.0f, 1e-4f);
}

TEST_F(Cameras, OrbitCamClampsPitchOnTheFirstFrame) {
    struct Case {
        float startPitch, pitch;
    };
    // 350 is a small downward look written the other way round; the clamp only unwraps beyond 360.
    const Case cases[] = {{85.0f, 80.0f}, {350.0f, 80.0f}, {30.0f, 30.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        GameObject& cam = engine.createObject("Cam");
        cam.transform().setEulerAngles({c.startPitch, 40.0f, 0.0f});
        auto& orbit = cam.addComponent<OrbitCam>();
        orbit.target = &target;
        frames(1);
        EXPECT_NEAR(orbit.pitch(), c.pitch, 1e-3f) << c.startPitch;
        EXPECT_NEAR(orbit.yaw(), 40.0f, 1e-3f);
        engine.destroy(cam);
        frames(1);
    }
    EXPECT_FLOAT_EQ(OrbitCam::ClampAngle(-370.0f, -20.0f, 80.0f), -10.0f);
    EXPECT_FLOAT_EQ(OrbitCam::ClampAngle(365.0f, -20.0f, 80.0f), 5.0f);
    EXPECT_FLOAT_EQ(OrbitCam::ClampAngle(-30.0f, -20.0f, 80.0f), -20.0f);
}

TEST_F(Cameras, OrbitCamFollowsPositionButNeverTurnsWithTheTarget) {
    GameObject& cam = engine.createObject("Cam");
    cam.transform().setEulerAngles({20.0f, 90.0f, 0.0f});
    auto& orbit = cam.addComponent<OrbitCam>();
    orbit.target = &target;
    for (int i = 0; i < 30; ++i) {
        target.transform().setPosition({0.1f * i, 0.0f, 0.2f * i});
        target.transform().setEulerAngles({0.0f, 7.0f * i, 0.0f});
        frames(1);
        const glm::vec3 toTarget = target.transform().position() - cam.transform().position();
        EXPECT_NEAR(glm::length(toTarget), 5.0f, 1e-3f);
        EXPECT_NEAR(glm::dot(glm::normalize(toTarget), cam.transform().forward()), 1.0f, 1e-4f);
    }
    EXPECT_NEAR(orbit.yaw(), 90.0f, 1e-4f);

    // A push is damped away at smoothTime per second.
    orbit.nudge(10.0f, 0.0f);
    frames(1);
    EXPECT_NEAR(orbit.yaw(), 100.0f, 1e-3f);
    EXPECT_NEAR(orbit.yawVelocity(), 10.0f * (1.0f - 2.0f / 60.0f), 1e-3f);
}

TEST_F(Cameras, OrbitCamWithoutTargetStaysPut) {
    GameObject& cam = engine.createObject("Cam");
    cam.transform().setPosition({1.0f, 2.0f, 3.0f});
    cam.transform().setEulerAngles({85.0f, 0.0f, 0.0f});
    cam.addComponent<OrbitCam>();
    frames(5);
    EXPECT_EQ(cam.transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(cam.transform().eulerAngles().x, 85.0f, 1e-3f);
}

TEST_F(Cameras, ChaseCameraDampsHeightAndTurnTheShortWayRound) {
    GameObject& cam = engine.createObject("Cam");
    auto& follow = cam.addComponent<SmoothFollowCSharp>();
    follow.target = &target;
    cam.transform().setPosition({0.0f, 0.0f, -10.0f});
    cam.transform().setEulerAngles({0.0f, 350.0f, 0.0f});
    target.transform().setEulerAngles({0.0f, 20.0f, 0.0f});
    frames(1);
    // One frame: the height goes 2/60 of the way to 5, the heading 3/60 of the way from -10 to 20.
    EXPECT_NEAR(cam.transform().position().y, 5.0f * 2.0f / 60.0f, 1e-3f);
    const glm::vec3 flat = glm::vec3(target.transform().position() - cam.transform().position()) * glm::vec3(1, 0, 1);
    const float heading = glm::degrees(std::atan2(flat.x, flat.z));
    EXPECT_NEAR(heading, -10.0f + 30.0f * 3.0f / 60.0f, 1e-2f);
    EXPECT_NEAR(glm::length(flat), 10.0f, 1e-3f);

    frames(600);  // settles behind and above the target, looking at it
    const glm::vec3 behind = target.transform().position() - cam.transform().position();
    EXPECT_NEAR(cam.transform().position().y, 5.0f, 1e-3f);
    EXPECT_NEAR(glm::degrees(std::atan2(behind.x, behind.z)), 20.0f, 1e-2f);
    EXPECT_NEAR(glm::dot(glm::normalize(behind), cam.transform().forward()), 1.0f, 1e-4f);

    EXPECT_FLOAT_EQ(SmoothFollowCSharp::lerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(SmoothFollowCSharp::lerpAngle(10.0f, 350.0f, 2.0f), -10.0f);
}

// A wall between the car and its camera: the camera comes in along the line of sight to the near
// side of the wall, goes back out once the wall is gone, and a ram's shake dies away to nothing.
TEST_F(Cameras, ChaseCameraPullsInPastAWallAndShakesBriefly) {
    engine.emplaceService<PhysicsWorld>();
    GameObject& cam = engine.createObject("Cam");
    auto& follow = cam.addComponent<SmoothFollowCSharp>();
    follow.target = &target;
    follow.distance = 10.0f;
    follow.height = 1.0f;
    cam.transform().setPosition({0.0f, 1.0f, -10.0f});
    frames(2);
    EXPECT_NEAR(cam.transform().position().z, -10.0f, 1e-2f) << "nothing in the way: the usual place";

    GameObject& wall = engine.createObject("Wall");
    wall.transform().setPosition({0.0f, 1.0f, -5.0f});
    wall.addComponent<BoxCollider>().size = {20.0f, 10.0f, 1.0f};
    frames(2);
    const float z = cam.transform().position().z;
    EXPECT_GT(z, -4.5f) << "the camera stands on the car's side of the wall";
    EXPECT_LT(z, -3.0f);

    engine.destroy(wall);
    frames(2);
    EXPECT_NEAR(cam.transform().position().z, -10.0f, 1e-2f) << "and goes back once the view is clear";

    follow.shakeBy(0.3f);
    frames(1);
    EXPECT_GT(glm::distance(cam.transform().position(), glm::vec3(0.0f, 1.0f, -10.0f)), 0.01f);
    frames(120);
    EXPECT_EQ(follow.shakeAmount(), 0.0f);
    EXPECT_NEAR(glm::distance(cam.transform().position(), glm::vec3(0.0f, 1.0f, -10.0f)), 0.0f, 1e-2f)
        << "the shake leaves the follow where it was";
}

TEST_F(Cameras, FreeCameraTurnsOnlyWhileTheButtonIsHeld) {
    auto& input = engine.emplaceService<Input>();
    GameObject& cam = engine.createObject("Cam");
    auto& move = cam.addComponent<CameraMovement>();

    input.keyEvent(Key::Right, true);
    input.mouseMove({100.0f, 100.0f}, {50.0f, -50.0f});
    frames(1);
    EXPECT_NEAR(cam.transform().position().x, 2.0f / 60.0f, 1e-5f);
    EXPECT_EQ(move.horizontalTurn(), 0.0f);
    EXPECT_EQ(cam.transform().localEulerAngles(), glm::vec3(0.0f));
    input.keyEvent(Key::Right, false);

    input.wheel(1.0f);
    frames(1);
    const float w = 2.0f * 0.1f;  // one notch reads as a tenth of a unit
    EXPECT_NEAR(cam.transform().position().z, w, 1e-4f);
    EXPECT_NEAR(cam.transform().position().y, w, 1e-4f);

    input.mouseButtonEvent(0, true);
    for (int i = 0; i < 200; ++i) {
        input.mouseMove({100.0f, 100.0f}, {20.0f, -40.0f});  // right and up
        frames(1);
    }
    EXPECT_FLOAT_EQ(move.verticalTurn(), 45.0f);
    EXPECT_GT(move.horizontalTurn(), 300.0f);  // the horizontal turn has no limit
    EXPECT_NEAR(cam.transform().localEulerAngles().x, 315.0f, 1e-2f);
}

}  // namespace
}  // namespace mp::test
