/*
 * Mirrors the pressed state into Input as a named hold.
 */
#include "engine/ui/HoldButton.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace mp {

void HoldButton::report(bool down) {
    if (auto* input = engine().service<Input>()) input->setHold(holdName, down);
}

void HoldButton::pointerDown() {
    Selectable::pointerDown();
    report(true);
}

void HoldButton::pointerUp(bool over) {
    // Read before the base call, which clears pressed_; without a press there is no hold to end.
    const bool wasPressed = pressed_;
    Selectable::pointerUp(over);
    if (wasPressed) report(false);
}

void HoldButton::bind(TypeBuilder<HoldButton>& t) {
    t.base("Selectable");
    t.field("holdName", &HoldButton::holdName);
}

}  // namespace mp
