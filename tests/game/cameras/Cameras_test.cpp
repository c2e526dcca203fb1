// The direction arrow, the orbit camera, the chase camera and the free camera, on a headless engine
// stepped by exact frames.
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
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

// Where a point shows on a 1280 x 720 screen: inside it, with a little border, and in front.
bool onScreen(const Camera& cam, const glm::vec3& p, float border = 20.0f) {
    const glm::vec3 s = cam.worldToScreenPoint(p, 1280, 720);
    return s.z > 0.0f && s.x > border && s.x < 1280.0f - border && s.y > border && s.y < 720.0f - border;
}

// The chase camera settled behind a car at the origin facing +Z, with the direction arrow aimed at a
// destination: the view turns so the destination shows too where one view can hold both, and looks
// straight at the car where it cannot or need not.
TEST_F(Cameras, ChaseCameraKeepsTheCarAndTheDestinationInView) {
    struct Case {
        const char* what;
        glm::vec3 goal;
        bool arrowShown;
        bool framed;     // the camera turns away from the car to hold the destination
        bool goalShown;  // the destination is on screen once the view has settled
    };
    const Case cases[] = {
        {"ahead, already in view", {3.0f, 0.0f, 25.0f}, true, false, true},
        {"off to the right", {20.0f, 0.0f, 8.0f}, true, true, true},
        {"off to the left", {-22.0f, 0.0f, 6.0f}, true, true, true},
        {"out of range", {90.0f, 0.0f, 40.0f}, true, false, false},
        {"beside the camera", {30.0f, 0.0f, -8.0f}, true, false, false},
        {"behind the camera", {0.0f, 0.0f, -30.0f}, true, false, false},
        {"the arrow is hidden", {20.0f, 0.0f, 8.0f}, false, false, false},
    };
    for (const Case& c : cases) {
        GameObject& cam = engine.createObject("Cam");
        auto& view = cam.addComponent<Camera>();
        auto& follow = cam.addComponent<SmoothFollowCSharp>();
        follow.target = &target;
        follow.distance = 8.0f;
        follow.height = 3.4f;
        cam.transform().setPosition({0.0f, 3.4f, -8.0f});
        GameObject& goal = engine.createObject("Goal");
        goal.transform().setPosition(c.goal);
        GameObject& arrowObject = engine.createObject("Arrow", &target);
        arrowObject.transform().setPosition({0.0f, 2.0f, 0.0f});
        auto& arrow = arrowObject.addComponent<MyLookAt>();
        arrow.target = &goal;
        follow.objectiveArrow = &arrow;
        if (!c.arrowShown) arrowObject.setActive(false);

        frames(240);  // four seconds: the turn has eased in
        const glm::vec3 toCar = glm::normalize(target.transform().position() - cam.transform().position());
        const float offCar = glm::degrees(std::acos(std::clamp(glm::dot(toCar, cam.transform().forward()), -1.0f, 1.0f)));
        EXPECT_EQ(follow.framedObjective() == &goal, c.framed || (c.goalShown && c.arrowShown)) << c.what;
        EXPECT_EQ(offCar > 1.0f, c.framed) << c.what << ": " << offCar << " degrees off the car";
        EXPECT_TRUE(onScreen(view, target.transform().position())) << c.what << ": the car";
        EXPECT_EQ(onScreen(view, goal.transform().position()), c.goalShown) << c.what;
        EXPECT_NEAR(cam.transform().position().z, -8.0f, 1e-3f) << c.what << ": framing only turns the view";

        // Once the destination is gone the view eases back onto the car.
        arrow.target = nullptr;
        frames(240);
        EXPECT_NEAR(glm::dot(glm::normalize(target.transform().position() - cam.transform().position()),
                             cam.transform().forward()), 1.0f, 1e-4f) << c.what;
        engine.destroy(cam);
        engine.destroy(goal);
        engine.destroy(arrowObject);
        frames(1);
    }
    // The turn is eased, not a cut: one frame moves it a little of the way.
    const float limit = glm::radians(30.0f);
    EXPECT_FLOAT_EQ(SmoothFollowCSharp::frameAngle(0.0f, glm::radians(50.0f), limit), glm::radians(20.0f));
    EXPECT_FLOAT_EQ(SmoothFollowCSharp::frameAngle(0.0f, glm::radians(-50.0f), limit), glm::radians(-20.0f));
    EXPECT_FLOAT_EQ(SmoothFollowCSharp::frameAngle(0.0f, glm::radians(25.0f), limit), 0.0f);
    bool fits = true;
    EXPECT_FLOAT_EQ(SmoothFollowCSharp::frameAngle(0.0f, glm::radians(70.0f), limit, &fits), 0.0f);
    EXPECT_FALSE(fits);
    // Taken the shorter way round: 350 degrees is 10 to the left.
    EXPECT_NEAR(SmoothFollowCSharp::frameAngle(glm::radians(340.0f), glm::radians(20.0f), limit), glm::radians(350.0f), 1e-4f);
}

// What stands between the car and its camera: solid things pull it in to their near side, a
// kinematic enemy car parked where the camera would be included; a trigger volume does not, and
// neither does the car's own body.
TEST_F(Cameras, ChaseCameraPullsInPastSolidsButNotTriggersOrItsOwnCar) {
    engine.emplaceService<PhysicsWorld>();
    auto& own = target.addComponent<Rigidbody>();
    own.isKinematic = true;
    target.addComponent<BoxCollider>().size = {2.0f, 1.5f, 4.5f};
    struct Case {
        const char* what;
        glm::vec3 at, size;
        bool kinematic, trigger, pulls;
    };
    const Case cases[] = {
        {"a wall", {0.0f, 1.0f, -5.0f}, {20.0f, 10.0f, 1.0f}, false, false, true},
        {"an enemy car round the camera", {0.0f, 1.0f, -9.5f}, {2.0f, 1.6f, 4.5f}, true, false, true},
        {"a trigger zone", {0.0f, 1.0f, -6.0f}, {8.0f, 8.0f, 8.0f}, false, true, false},
    };
    for (const Case& c : cases) {
        GameObject& cam = engine.createObject("Cam");
        auto& follow = cam.addComponent<SmoothFollowCSharp>();
        follow.target = &target;
        follow.height = 1.0f;
        cam.transform().setPosition({0.0f, 1.0f, -10.0f});
        GameObject& thing = engine.createObject("Thing");
        thing.transform().setPosition(c.at);
        if (c.kinematic) thing.addComponent<Rigidbody>().isKinematic = true;
        auto& box = thing.addComponent<BoxCollider>();
        box.size = c.size;
        box.isTrigger = c.trigger;
        frames(3);
        const float z = cam.transform().position().z;
        const float nearSide = c.at.z + c.size.z * 0.5f;
        if (c.pulls) {
            EXPECT_GT(z, nearSide) << c.what << ": the camera stands on the car's side of it";
            EXPECT_LT(z, nearSide + 1.0f) << c.what;
        } else {
            EXPECT_NEAR(z, -10.0f, 1e-2f) << c.what;
        }
        engine.destroy(cam);
        engine.destroy(thing);
        frames(1);
    }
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
