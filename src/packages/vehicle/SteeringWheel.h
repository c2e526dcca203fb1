#pragma once
// The on-screen steering wheel: drag it round to steer; let go and it springs back to the centre.
// value() is -1 (full left) .. 1 (full right). Sits on a UI element with a RectTransform.
#include "engine/ui/Selectable.h"

namespace mp {

class SteeringWheel : public Selectable {
public:
    float maxAngle = 180.0f;     // degrees of wheel turn for full lock: half a turn each way
    float returnSpeed = 540.0f;  // degrees per second back to the centre once released

    float value() const { return angle_ / (maxAngle > 0.0f ? maxAngle : 1.0f); }
    float angle() const { return angle_; }

    void pointerDown() override;
    void pointerUp(bool over) override;
    void update() override;
    void onDisable() override;

    static void bind(TypeBuilder<SteeringWheel>& t);

private:
    float pointerAngle() const;  // degrees clockwise of the pointer around the wheel's centre
    float angle_ = 0.0f;
    float grabAngle_ = 0.0f;     // pointer angle at the last update while held
    bool held_ = false;
};

}  // namespace mp
