// The on-screen steering wheel: dragging round turns it, letting go springs it back, and in wheel
// mode it is what steers the car.
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "packages/vehicle/VehicleTypes.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/CarSettings.h"
#include "packages/vehicle/CarUserControl.h"
#include "packages/vehicle/SteeringWheel.h"

using namespace mp;

namespace {

// The libraries this program links, in layer order.
void vehicleTestTypes(TypeRegistry& t) {
    registerPhysicsTypes(t);
    registerRenderTypes(t);
    registerUiTypes(t);
    registerVehicleTypes(t);
}

struct Wheel : mp::test::EngineFixture, ::testing::Test {
    Input& input = engine.emplaceService<Input>();
    SteeringWheel* wheel = nullptr;
    Wheel() : EngineFixture(test::typesOf<vehicleTestTypes>()) {
        auto& go = engine.createObject("SteeringWheel");
        go.addComponent<RectTransform>();  // not laid out here: its centre is the window's origin
        wheel = &go.addComponent<SteeringWheel>();
    }
    void pointer(glm::vec2 p) {
        input.mouseMove(p, {0, 0});
        frames(1);
    }
};

TEST_F(Wheel, DragTurnsItAndReleaseSpringsBack) {
    pointer({0, -100});  // straight above the centre
    wheel->pointerDown();
    pointer({100, -100});
    pointer({100, 0});  // a quarter turn clockwise
    EXPECT_NEAR(wheel->angle(), 90.0f, 0.5f);
    EXPECT_NEAR(wheel->value(), 0.5f, 0.01f);
    pointer({0, 100});
    pointer({-100, 10});  // on round past full lock: it stops there
    EXPECT_FLOAT_EQ(wheel->value(), 1.0f);
    wheel->pointerUp(true);
    seconds(0.5);
    EXPECT_FLOAT_EQ(wheel->value(), 0.0f);
    // Anticlockwise, across the bottom of the wheel, takes the short way round.
    pointer({0, -100});
    wheel->pointerDown();
    pointer({-100, -10});
    pointer({-10, 100});
    EXPECT_NEAR(wheel->angle(), -174.3f, 1.0f);
    EXPECT_LT(wheel->value(), -0.9f);
}

TEST_F(Wheel, SteersTheCarOnlyInWheelMode) {
    auto& car = engine.createObject("Car");
    auto& ctl = car.addComponent<CarController>();
    auto& user = car.addComponent<CarUserControl>();
    user.steeringWheelControl = wheel;
    pointer({0, -100});
    wheel->pointerDown();
    pointer({100, -100});
    pointer({100, 0});
    CarSettings::steeringWheel = true;
    frames(1);
    EXPECT_NEAR(ctl.steer, 0.5f, 0.01f);
    CarSettings::steeringWheel = false;
    frames(1);
    EXPECT_FLOAT_EQ(ctl.steer, 0.0f);
    CarSettings::steeringWheel = true;
}

}  // namespace
