/*
 * Steps through the cars by changing one number, currentCar, which update turns into visible
 * objects and a name on every frame. The number starts as a copy of the shared selection index,
 * and the arrows change only that copy. It goes back to the shared index on the way to the level
 * selection, so returning to the main menu drops the choice.
 */
#include "game/menus/VehicleSelection.h"

#include <climits>

#include "engine/ui/Text.h"
#include "game/menus/MenuSteps.h"
#include "game/state/GameConstants.h"

namespace mp {

void VehicleSelection::bind(TypeBuilder<VehicleSelection>& t) {
    t.field("btnSound", &VehicleSelection::btnSound, true);
    t.field("smallCar", &VehicleSelection::smallCar, true);
    t.field("largeCar", &VehicleSelection::largeCar, true);
    t.field("carName", &VehicleSelection::carName, true);
    t.field("currentCar", &VehicleSelection::currentCar);
    t.op("nextCar", &VehicleSelection::nextCar);
    t.op("prevCar", &VehicleSelection::prevCar);
    t.op("toLevelSelection", &VehicleSelection::toLevelSelection);
    t.op("toMainMenu", &VehicleSelection::toMainMenu);
}

void VehicleSelection::start() { currentCar = GameConstants::activeCharacter; }

void VehicleSelection::update() {
    engine().log().info("currentCar: " + std::to_string(currentCar));
    if (currentCar == 2) {
        menu::show(largeCar, false);
        menu::show(smallCar, true);
        if (Text* t = carName.get()) t->text = kSmallName;
    } else if (currentCar == 1) {
        menu::show(largeCar, true);
        menu::show(smallCar, false);
        if (Text* t = carName.get()) t->text = kLargeName;
    }
}

// From 2 or above it goes to 1, so an index of 7 is back in range after one press; a lower value
// rises by one.
void VehicleSelection::nextCar() {
    currentCar = currentCar >= 2 ? 1 : currentCar + 1;
}

// Unlike nextCar this does not wrap: 2 goes to 1, 1 stays, and 5 goes to 4.
void VehicleSelection::prevCar() {
    if (currentCar != 1 && currentCar != INT_MIN) currentCar -= 1;  // nothing below the lowest int
}

void VehicleSelection::toLevelSelection() {
    // Written before the scene load is requested, so the next scene finds the new choice.
    GameConstants::activeCharacter = currentCar;
    menu::click(btnSound);
    engine().loadScene("LevelSelection");
}

void VehicleSelection::toMainMenu() {
    menu::click(btnSound);
    engine().loadScene("MainMenu");
}

}  // namespace mp
