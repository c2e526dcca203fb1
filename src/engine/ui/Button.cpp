#include "engine/ui/Button.h"

#include "engine/core/Engine.h"

namespace mp {

void Button::click() {
    if (!interactable || destroyed()) return;
    // Copied: an action may change or destroy this button.
    ActionList actions = onClick;
    fireActions(engine().log(), actions);
}

void Button::pointerUp(bool over) {
    const bool wasPressed = pressed_;
    Selectable::pointerUp(over);
    if (wasPressed && over) click();
}

void Button::bind(TypeBuilder<Button>& t) {
    t.base("Selectable");
    t.field("onClick", &Button::onClick);
    t.op("click", &Button::click);
}

}  // namespace mp
