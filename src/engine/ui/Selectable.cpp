/*
 * Tracks whether the pointer is down on an element and picks its tint from that; being disabled
 * outranks being pressed.
 */
#include "engine/ui/Selectable.h"

namespace mp {

glm::vec4 Selectable::tint() const {
    if (!interactable) return disabledColor;
    if (pressed_) return pressedColor;
    return glm::vec4(1.0f);
}

void Selectable::pointerDown() { pressed_ = true; }
void Selectable::pointerUp(bool) { pressed_ = false; }

void Selectable::onDisable() {
    // The virtual call lets a HoldButton end its hold; passing false keeps a Button from clicking.
    if (pressed_) pointerUp(false);
}

void Selectable::bind(TypeBuilder<Selectable>& t) {
    t.field("interactable", &Selectable::interactable);
    t.field("pressedColor", &Selectable::pressedColor);
    t.field("disabledColor", &Selectable::disabledColor);
}

}  // namespace mp
