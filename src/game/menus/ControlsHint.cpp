/*
 * Shows the hint on the first start, records that in the store and schedules its hiding.
 */
#include "game/menus/ControlsHint.h"

#include "game/menus/MenuSteps.h"

namespace mp {

void ControlsHint::bind(TypeBuilder<ControlsHint>& t) {
    t.field("hint", &ControlsHint::hint, true);
    t.field("showFor", &ControlsHint::showFor);
    t.op("hideHint", &ControlsHint::hideHint);
}

void ControlsHint::start() {
    Store* store = engine().service<Store>();
    // With no store the showing could not be remembered, so the hint stays hidden rather than
    // returning each time.
    if (!store || store->hasKey(kShownKey)) {
        menu::show(hint, false);
        return;
    }
    menu::show(hint, true);
    store->setInt(kShownKey, 1);
    invoke("hideHint", showFor);
}

void ControlsHint::hideHint() { menu::show(hint, false); }

}  // namespace mp
