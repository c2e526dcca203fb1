#pragma once
// Turns what the player presses into a CarController's input: the keyboard (arrows/WASD, Space to
// brake), a gamepad, and the on-screen controls, either the steering wheel or the left and right
// buttons as CarSettings.steeringWheel says.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace mp {

template <class T> class TypeBuilder;
class CarController;
class SteeringWheel;

class CarUserControl : public Component {
public:
    Ref<CarController> car;             // empty: the CarController on this object
    Ref<SteeringWheel> steeringWheelControl;  // the on-screen wheel
    ObjectRef steeringWheelObject;      // shown while the wheel steers
    ObjectRef steerButtonsObject;       // shown while the buttons steer
    // Names of the on-screen hold buttons.
    std::string accelerateHold = "accelerate";
    std::string brakeHold = "brake";
    std::string leftHold = "left";
    std::string rightHold = "right";
    std::string handbrakeHold = "handbrake";

    // The shared steering-mode switch (CarSettings.steeringWheel), for bindings and scripts.
    void setSteeringWheel(bool on);
    void toggleSteeringWheel();
    bool steeringWheel() const;

    void update() override;
    void onDisable() override;

    static void bind(TypeBuilder<CarUserControl>& t);

private:
    CarController* driven() const;
    void showMode(bool wheel);
    int shownMode_ = -1;
};

}  // namespace mp
