// The police car under scripted input: acceleration, a straight 100 m, a hard corner that keeps it on
// its wheels, a clean stop, a still car at rest, and the controls that feed it.
#include <gtest/gtest.h>

#include <limits>

#include <cmath>

#include "engine/core/EngineFixture.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "packages/vehicle/VehicleTypes.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/CarSettings.h"
#include "packages/vehicle/CarUserControl.h"

using namespace mp;

namespace {

// The libraries this program links, in layer order.
void vehicleTestTypes(TypeRegistry& t) {
    registerPhysicsTypes(t);
    registerRenderTypes(t);
    registerUiTypes(t);
    registerVehicleTypes(t);
}

struct Drive : mp::test::EngineFixture, ::testing::Test {
    PhysicsWorld& world = engine.emplaceService<PhysicsWorld>();
    Input& input = engine.emplaceService<Input>();
    GameObject* car = nullptr;
    CarController* ctl = nullptr;
    Rigidbody* rb = nullptr;
    float minUp = 1.0f;  // the lowest the car's up axis pointed at the sky during the run

    Drive() : EngineFixture(test::typesOf<vehicleTestTypes>()) {
        auto& road = engine.createObject("Road");
        road.transform().localPosition = {0, -0.5f, 0};
        road.addComponent<BoxCollider>().size = {2000, 1, 2000};

        car = &engine.createObject("PoliceCar");
        car->tag = "Player";
        car->transform().localPosition = {0, 0.7f, 0};
        rb = &car->addComponent<Rigidbody>();
        rb->mass = 1200.0f;
        rb->centerOfMass = {0, -0.25f, 0};
        auto& body = car->addComponent<BoxCollider>();
        body.size = {1.8f, 0.6f, 4.3f};
        body.center = {0, 0.1f, 0};
        auto& cabin = engine.createObject("Cabin", car);
        cabin.transform().localPosition = {0, 0.65f, -0.3f};
        cabin.addComponent<BoxCollider>().size = {1.6f, 0.5f, 2.2f};
        auto& wheels = engine.createObject("Wheels", car);
        const char* names[] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
        for (int i = 0; i < 4; ++i) {
            auto& w = engine.createObject(names[i], &wheels);
            w.transform().localPosition = {i % 2 == 0 ? -0.8f : 0.8f, -0.25f, i < 2 ? 1.3f : -1.3f};
        }
        ctl = &car->addComponent<CarController>();
    }

    void run(double seconds, float throttle, float steer = 0.0f, float brake = 0.0f, bool handbrake = false) {
        const int n = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < n; ++i) {
            ctl->setInput(throttle, steer, brake, handbrake);
            engine.frame(kFrame);
            minUp = std::min(minUp, glm::dot(car->transform().up(), glm::vec3(0, 1, 0)));
        }
    }
    // Frames until the speed reaches km/h, or the time runs out; returns the time taken.
    double until(float kmh, double limit, float throttle, float steer = 0.0f) {
        double t = 0.0;
        while (t < limit && ctl->speed() < kmh) {
            run(kFrame, throttle, steer);
            t += kFrame;
        }
        return t;
    }
    glm::vec3 pos() const { return car->transform().position(); }
    float headingDegrees() const {
        const glm::vec3 f = car->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST_F(Drive, SettlesOnItsWheelsAndStaysStill) {
    run(2.0, 0.0f);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ctl->wheelOnGround(i)) << "wheel " << i;
    const glm::vec3 settled = pos();
    const glm::quat turned = car->transform().rotation();
    run(3.0, 0.0f);
    EXPECT_LT(glm::distance(pos(), settled), 0.005f) << "no creep, no jitter at rest";
    EXPECT_GT(std::abs(glm::dot(turned, car->transform().rotation())), 0.99999f);
    EXPECT_NEAR(ctl->speed(), 0.0f, 0.2f);
    // The visual wheels sit near where the model put them, below the body.
    const glm::vec3 fl = car->transform().find("Wheels/FrontLeft")->localPosition;
    EXPECT_NEAR(fl.x, -0.8f, 0.01f);
    EXPECT_NEAR(fl.y, -0.25f, 0.05f);
}

TEST_F(Drive, ReachesHundredInAboutSixSecondsAndCoversAStraightHundredMetres) {
    run(1.0, 0.0f);
    const glm::vec3 start = pos();
    const double t100 = until(100.0f, 12.0, 1.0f);
    EXPECT_GT(t100, 4.8) << t100;
    EXPECT_LT(t100, 7.2) << t100;
    const glm::vec3 end = pos();
    EXPECT_GT(end.z - start.z, 60.0f) << "covered " << end.z - start.z << " m by 100 km/h, in " << t100 << " s";
    run(1.0, 1.0f);
    EXPECT_GT(pos().z - start.z, 100.0f);
    EXPECT_LT(std::abs(pos().x - start.x), 0.5f) << "runs straight";
    EXPECT_LT(std::abs(headingDegrees()), 1.0f);
    EXPECT_GT(minUp, 0.98f);
}

TEST_F(Drive, TurnsACornerHardAtFortyWithoutRollingOver) {
    run(1.0, 0.0f);
    until(40.0f, 10.0, 1.0f);
    const glm::vec3 entry = pos();
    // Full lock to the right, holding 40 km/h or so.
    double t = 0.0;
    while (t < 4.0) {
        run(kFrame, ctl->speed() < 40.0f ? 0.6f : 0.0f, 1.0f);
        t += kFrame;
    }
    EXPECT_GT(minUp, 0.85f) << "stays on its wheels";
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ctl->wheelOnGround(i)) << "wheel " << i;
    // It went round: more than a right angle to the right, and ended up to the right of its entry.
    const float h = headingDegrees();
    EXPECT_TRUE(h > 90.0f || h < -120.0f) << "heading " << h;
    EXPECT_GT(pos().x - entry.x, 5.0f);
}

TEST_F(Drive, TakesARightAngleCornerUnderScriptedInput) {
    run(1.0, 0.0f);
    until(50.0f, 10.0, 1.0f);
    run(1.0, 0.3f);
    // Brake to corner speed, turn right until the car faces +X, then straighten up and drive on.
    while (ctl->speed() > 30.0f) run(kFrame, -1.0f);
    double t = 0.0;
    while (headingDegrees() < 80.0f && t < 6.0) {
        run(kFrame, 0.3f, 0.8f);
        t += kFrame;
    }
    ASSERT_LT(t, 6.0) << "never came round";
    const glm::vec3 exit = pos();
    run(3.0, 0.6f, 0.0f);
    EXPECT_GT(pos().x - exit.x, 15.0f) << "drives off along the new road";
    EXPECT_NEAR(headingDegrees(), 90.0f, 15.0f);
    EXPECT_GT(minUp, 0.9f);
}

TEST_F(Drive, StopsCleanlyFromSixty) {
    run(1.0, 0.0f);
    until(60.0f, 10.0, 1.0f);
    const glm::vec3 brakingAt = pos();
    double t = 0.0;
    while (ctl->speed() > 0.5f && t < 6.0) {
        run(kFrame, 0.0f, 0.0f, 1.0f);
        t += kFrame;
    }
    const float distance = glm::distance(pos(), brakingAt);
    EXPECT_LT(distance, 22.0f);
    EXPECT_GT(distance, 8.0f) << "a stop, not a wall";
    EXPECT_LT(std::abs(pos().x - brakingAt.x), 0.5f) << "straight";
    const glm::vec3 stopped = pos();
    run(2.0, 0.0f);
    EXPECT_LT(glm::distance(pos(), stopped), 0.05f) << "and stays stopped";
    EXPECT_GT(minUp, 0.97f);
}

TEST_F(Drive, FrozenByMakingItKinematicThenDrivesOn) {
    run(1.0, 0.0f);
    until(50.0f, 10.0, 1.0f);
    rb->isKinematic = true;  // what an arrival point does to stop the car
    run(0.1, 1.0f);
    const glm::vec3 held = pos();
    run(2.0, 1.0f);
    EXPECT_LT(glm::distance(pos(), held), 1e-3f) << "stops dead and stays, throttle or not";
    rb->isKinematic = false;
    run(2.0, 1.0f);
    EXPECT_GT(pos().z - held.z, 5.0f) << "drives on once dynamic again";
    EXPECT_GT(minUp, 0.97f);
}

TEST_F(Drive, PutAwayAndBroughtBackItStartsFromRestAndDrives) {
    // What the switch to the robot and back does to the car.
    run(1.0, 0.0f);
    until(40.0f, 10.0, 1.0f);
    car->setActive(false);
    frames(30);
    car->transform().localPosition = {50, 0.7f, 0};
    car->setActive(true);
    run(1.0, 0.0f);
    EXPECT_NEAR(ctl->speed(), 0.0f, 1.0f) << "comes back at rest";
    EXPECT_NEAR(pos().x, 50.0f, 0.1f);
    const glm::vec3 back = pos();
    run(2.0, 1.0f);
    EXPECT_GT(pos().z - back.z, 5.0f);
    engine.destroy(*car);
    frames(3);  // the world carries on without it
}

TEST_F(Drive, ReverseBrakesFirstThenBacksUp) {
    run(1.0, 0.0f);
    until(20.0f, 10.0, 1.0f);
    run(1.0, -1.0f);
    EXPECT_LT(ctl->speed(), 10.0f);
    run(3.0, -1.0f);
    EXPECT_LT(ctl->speed(), -5.0f);
    EXPECT_GE(ctl->speed(), -31.0f);
}

TEST_F(Drive, KeyboardAndOnScreenButtonsDriveThroughUserControl) {
    auto& user = car->addComponent<CarUserControl>();
    auto& wheelUi = engine.createObject("WheelUI");
    auto& buttonsUi = engine.createObject("ButtonsUI");
    user.steeringWheelObject = &wheelUi;
    user.steerButtonsObject = &buttonsUi;
    CarSettings::steeringWheel = true;
    frames(1);
    EXPECT_TRUE(wheelUi.activeSelf());
    EXPECT_FALSE(buttonsUi.activeSelf());
    user.toggleSteeringWheel();
    frames(1);
    EXPECT_FALSE(CarSettings::steeringWheel);
    EXPECT_FALSE(wheelUi.activeSelf());
    EXPECT_TRUE(buttonsUi.activeSelf());

    input.keyEvent(Key::W, true);
    input.setHold("right", true);
    frames(1);
    EXPECT_FLOAT_EQ(ctl->throttle, 1.0f);
    EXPECT_FLOAT_EQ(ctl->steer, 1.0f);
    input.setHold("right", false);
    input.keyEvent(Key::W, false);
    input.keyEvent(Key::Space, true);
    frames(1);
    EXPECT_FLOAT_EQ(ctl->throttle, 0.0f);
    EXPECT_FLOAT_EQ(ctl->brake, 1.0f);
    // In wheel mode the left and right buttons no longer steer.
    input.keyEvent(Key::Space, false);
    user.setSteeringWheel(true);
    input.setHold("left", true);
    frames(1);
    EXPECT_FLOAT_EQ(ctl->steer, 0.0f);
    input.setHold("left", false);
    // A gamepad: the stick steers past its dead zone, the right trigger drives, the left brakes.
    input.setGamepadConnected(true);
    input.setGamepadStick({0.55f, 0.0f});
    input.setGamepadTriggers(0.0f, 1.0f);
    frames(1);
    EXPECT_NEAR(ctl->steer, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(ctl->throttle, 1.0f);
    input.setGamepadStick({0.05f, 0.0f});
    input.setGamepadTriggers(1.0f, 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(ctl->steer, 0.0f);
    EXPECT_FLOAT_EQ(ctl->throttle, -1.0f);
    CarSettings::steeringWheel = true;
}

TEST_F(Drive, VisualWheelsRollForwardAndSteer) {
    run(1.0, 0.0f);
    Transform* fl = car->transform().find("Wheels/FrontLeft");
    Transform* rl = car->transform().find("Wheels/RearLeft");
    run(0.5, 0.5f, 1.0f);
    // Steered front wheels point to the right of the car; rear ones straight.
    const glm::vec3 frontFwd = car->transform().inverseTransformDirection(fl->forward());
    EXPECT_GT(frontFwd.x, 0.2f);
    const glm::vec3 rearRight = car->transform().inverseTransformDirection(rl->right());
    EXPECT_NEAR(rearRight.z, 0.0f, 0.05f);
    const glm::quat before = rl->localRotation;
    run(0.1, 0.5f, 1.0f);
    EXPECT_LT(std::abs(glm::dot(before, rl->localRotation)), 0.9999f) << "the wheel turns as the car rolls";
}

}  // namespace

// The tuning the vehicle cannot take (a wheel of radius 0, a negative force, a number too big to
// be a force) is refused, as a scene file or a script would write it; the car's own numbers pass.
TEST_F(Drive, TuningOutsideWhatTheVehicleTakesIsRefused) {
    EXPECT_EQ(ctl->validate(), "");
    struct Case {
        float CarController::*field;
        float value;
        const char* name;
    };
    const Case cases[] = {
        {&CarController::wheelRadius, 0.0f, "wheelRadius"},
        {&CarController::rollInfluence, 1e30f, "rollInfluence"},
        {&CarController::aeroDrag, -1e30f, "aeroDrag"},
        {&CarController::maxSuspensionForce, -1.0f, "maxSuspensionForce"},
        {&CarController::motorForce, std::numeric_limits<float>::quiet_NaN(), "motorForce"},
        {&CarController::throttle, 2.0f, "throttle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float kept = ctl->*c.field;
        ctl->*c.field = c.value;
        EXPECT_NE(ctl->validate().find(std::string(c.name) + " must be from"), std::string::npos) << ctl->validate();
        ctl->*c.field = kept;
    }
    run(2.0, 1.0f);
    EXPECT_GT(ctl->speed(), 10.0f) << "the car's own numbers drive";
}
