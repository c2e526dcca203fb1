/*
 * Each update adds up the keyboard, on-screen and gamepad requests, clamps the sums and passes
 * them to the car in one setInput call. The steering mode lives in the static CarSettings flag, so
 * a change made through one control reaches the others at their next update. That flag also
 * decides which on-screen steering object is shown.
 */
#include "packages/vehicle/CarUserControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/CarSettings.h"
#include "packages/vehicle/SteeringWheel.h"

namespace mp {

namespace {
constexpr int kPadA = 0;  // SDL_CONTROLLER_BUTTON_A: the handbrake on a gamepad
}

void CarUserControl::bind(TypeBuilder<CarUserControl>& t) {
    t.field("car", &CarUserControl::car);
    t.field("steeringWheelControl", &CarUserControl::steeringWheelControl);
    t.field("steeringWheelObject", &CarUserControl::steeringWheelObject);
    t.field("steerButtonsObject", &CarUserControl::steerButtonsObject);
    t.field("accelerateHold", &CarUserControl::accelerateHold);
    t.field("brakeHold", &CarUserControl::brakeHold);
    t.field("leftHold", &CarUserControl::leftHold);
    t.field("rightHold", &CarUserControl::rightHold);
    t.field("handbrakeHold", &CarUserControl::handbrakeHold);
    t.op("setSteeringWheel", &CarUserControl::setSteeringWheel);
    t.op("toggleSteeringWheel", &CarUserControl::toggleSteeringWheel);
}

void CarUserControl::setSteeringWheel(bool on) { CarSettings::steeringWheel = on; }

// Flips only the shared flag; the on-screen objects change when update next calls showMode.
void CarUserControl::toggleSteeringWheel() { CarSettings::steeringWheel = !CarSettings::steeringWheel; }

bool CarUserControl::steeringWheel() const { return CarSettings::steeringWheel; }

void CarUserControl::showMode(bool wheel) {
    const int mode = wheel ? 1 : 0;
    // shownMode_ starts at -1, which matches neither mode, so the first call sets both objects;
    // later calls touch them only when the mode changes.
    if (mode == shownMode_) return;
    shownMode_ = mode;
    if (GameObject* w = steeringWheelObject.get()) w->setActive(wheel);
    if (GameObject* b = steerButtonsObject.get()) b->setActive(!wheel);
}

CarController* CarUserControl::driven() const {
    return car ? car.get() : gameObject().getComponent<CarController>();
}

// Replaces the last input with a neutral one, so a throttle held at that moment does not stay set
// on the car.
void CarUserControl::onDisable() {
    CarController* c = driven();
    if (c) c->setInput(0.0f, 0.0f, 0.0f, false);
}

void CarUserControl::update() {
    CarController* c = driven();
    const bool wheelMode = CarSettings::steeringWheel;
    // Comes before the car check, so the on-screen controls follow the mode even with no car to
    // drive.
    showMode(wheelMode);
    if (!c) return;
    const Input* in = engine().service<Input>();
    if (!in) return;

    // Sources add rather than override: Up with Down gives 0, and a key plus a pedal gives 2,
    // clamped to 1 at the end.
    float throttle = 0.0f, steer = 0.0f, brake = 0.0f;
    bool handbrake = false;
    // Keyboard.
    if (in->getKey(Key::Up) || in->getKey(Key::W)) throttle += 1.0f;
    if (in->getKey(Key::Down) || in->getKey(Key::S)) throttle -= 1.0f;
    if (in->getKey(Key::Right) || in->getKey(Key::D)) steer += 1.0f;
    if (in->getKey(Key::Left) || in->getKey(Key::A)) steer -= 1.0f;
    if (in->getKey(Key::Space)) brake = 1.0f;
    // On-screen pedals, and the steering the chosen mode offers.
    if (in->held(accelerateHold)) throttle += 1.0f;
    if (in->held(brakeHold)) throttle -= 1.0f;
    if (in->held(handbrakeHold)) handbrake = true;
    // The mode chooses only between the on-screen controls; keys and stick steer in both.
    if (wheelMode) {
        if (SteeringWheel* w = steeringWheelControl.get()) steer += w->value();
    } else {
        if (in->held(rightHold)) steer += 1.0f;
        if (in->held(leftHold)) steer -= 1.0f;
    }
    // Gamepad: stick steers, right trigger drives, left trigger brakes and reverses.
    if (in->gamepadConnected()) {
        // A small dead zone for a worn stick, rescaled so that the rest of the travel is all used.
        const float stick = std::clamp(in->gamepadStick().x, -1.0f, 1.0f);
        constexpr float dead = 0.1f;
        // Subtracting the dead zone first makes steering start from 0 at its edge: a stick at 0.55
        // gives 0.45 / 0.9 = 0.5, and 1 still gives 1.
        if (std::abs(stick) > dead) steer += (stick - std::copysign(dead, stick)) / (1.0f - dead);
        throttle += in->gamepadTrigger(1) - in->gamepadTrigger(0);
        if (in->gamepadButton(kPadA)) handbrake = true;
    }
    c->setInput(std::clamp(throttle, -1.0f, 1.0f), std::clamp(steer, -1.0f, 1.0f), brake, handbrake);
}

}  // namespace mp
