/*
 * Compares the shared selection index with 1 once and gives the two cars opposite visibility, so
 * they are not both shown.
 */
#include "game/menus/SelectVehicle.h"

#include "game/menus/MenuSteps.h"
#include "game/state/GameConstants.h"

namespace mp {

void SelectVehicle::bind(TypeBuilder<SelectVehicle>& t) {
    t.field("largeCar", &SelectVehicle::largeCar, true);
    t.field("smallCar", &SelectVehicle::smallCar, true);
}

void SelectVehicle::start() {
    const bool large = GameConstants::activeCharacter == 1;
    menu::show(largeCar, large);
    menu::show(smallCar, !large);
}

}  // namespace mp
