/*
 * Exposes the bar's reference and its two numbers to the type registry.
 */
#include "game/menus/RadialLoadingBar.h"

namespace mp {

void RadialLoadingBar::bind(TypeBuilder<RadialLoadingBar>& t) {
    t.field("loadingBar", &RadialLoadingBar::loadingBar);
    t.field("currentAmount", &RadialLoadingBar::currentAmount);
    t.field("speed", &RadialLoadingBar::speed);
}

}  // namespace mp
