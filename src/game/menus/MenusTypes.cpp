/*
 * Enters the menu components in the type registry, each under a string equal to its class name. It
 * is a plain list with one call per type and holds no state.
 */
#include "game/menus/MenusTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/menus/CharacterSelection.h"
#include "game/menus/ControlsHint.h"
#include "game/menus/KeyShortcut.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/LoadPlayer.h"
#include "game/menus/Loading.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuBackKey.h"
#include "game/menus/MenuKeyNav.h"
#include "game/menus/MyTest.h"
#include "game/menus/PrivacyPolicy.h"
#include "game/menus/RadialLoadingBar.h"
#include "game/menus/SelectVehicle.h"
#include "game/menus/VehicleSelection.h"
#include "game/menus/VolumeSettings.h"
#include "game/menus/WorldReveal.h"

namespace mp {

// A new menu component needs its header included above and a line here. The string is separate
// from the C++ name, so renaming a class does not change the name it is registered under; anything
// that looks a type up by that string depends on it staying the same.
void registerMenusTypes(TypeRegistry& types) {
    types.component<CharacterSelection>("CharacterSelection");
    types.component<ControlsHint>("ControlsHint");
    types.component<KeyShortcut>("KeyShortcut");
    types.component<LevelSelection>("LevelSelection");
    types.component<LoadPlayer>("LoadPlayer");
    types.component<Loading>("Loading");
    types.component<MainMenu>("MainMenu");
    types.component<MenuBackKey>("MenuBackKey");
    types.component<MenuKeyNav>("MenuKeyNav");
    types.component<MyTest>("MyTest");
    types.component<PrivacyPolicy>("PrivacyPolicy");
    types.component<RadialLoadingBar>("RadialLoadingBar");
    types.component<SelectVehicle>("SelectVehicle");
    types.component<VehicleSelection>("VehicleSelection");
    types.component<VolumeSettings>("VolumeSettings");
    types.component<WorldReveal>("WorldReveal");
}

}  // namespace mp
