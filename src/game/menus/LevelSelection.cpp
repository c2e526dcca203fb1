/*
 * Checks a chosen level against the stored progress and carries it into the game scene.
 * selectLevel asks checkIfLocked, records the number in GameConstants and calls toGamePlay, which
 * shows the loading overlay and schedules gameplay to load the scene.
 */
#include "game/menus/LevelSelection.h"

#include "engine/platform/Platform.h"
#include "game/menus/MenuSteps.h"
#include "game/state/GameConstants.h"
#include "game/state/NuvoAdHandler.h"

namespace mp {

void LevelSelection::bind(TypeBuilder<LevelSelection>& t) {
    t.field("btnSound", &LevelSelection::btnSound, true);
    t.field("loading", &LevelSelection::loading, true);
    t.field("levelLockedPanel", &LevelSelection::levelLockedPanel, true);
    t.field("locks", &LevelSelection::locks);
    t.field("selectBtn", &LevelSelection::selectBtn);
    t.op("selectLevel", &LevelSelection::selectLevel);
    t.op("checkIfLocked", &LevelSelection::checkIfLocked);
    t.op("checkLevelsAreLocked", &LevelSelection::checkLevelsAreLocked);
    t.op("toggleLockPanel", &LevelSelection::toggleLockPanel);
    t.op("toGamePlay", &LevelSelection::toGamePlay);
    t.op("gameplay", &LevelSelection::gameplay);
    t.op("toCharacterSelection", &LevelSelection::toCharacterSelection);
    t.op("toVehicleSelection", &LevelSelection::toVehicleSelection);
    t.op("toMainMenu", &LevelSelection::toMainMenu);
}

int LevelSelection::unlocked() const { return menu::storedInt(engine(), GameConstants::unlockedLevels, 1); }

void LevelSelection::start() {
    GameConstants::activeScene = 2;
    checkLevelsAreLocked();
    // Replaces whatever time scale is in force on arrival with normal speed.
    engine().time().timeScale = 1.0f;
    menu::show(selectBtn, false);
    if (Platform* p = engine().service<Platform>()) p->setOrientation(Platform::Orientation::LandscapeLeft);
}

// Locks are only hidden here, so they must start out visible in the scene. With 3 levels unlocked,
// entries 0 to 2 are hidden and level 4 keeps its lock. The comparison is signed, so a negative
// stored count hides none.
void LevelSelection::checkLevelsAreLocked() {
    for (size_t i = 0; i < locks.size(); ++i)
        if (static_cast<long long>(i) < unlocked()) menu::show(locks[i], false);
}

bool LevelSelection::checkIfLocked(int leveltoCheck) {
    if (unlocked() >= leveltoCheck) return true;
    menu::show(levelLockedPanel, true);
    menu::show(selectBtn, false);
    return false;
}

void LevelSelection::selectLevel(int num) {
    menu::click(btnSound);
    if (!checkIfLocked(num)) return;
    // Written only after the check has passed, so a refused level leaves the earlier choice in
    // place.
    GameConstants::activeLevel = num;
    toGamePlay();
}

void LevelSelection::toggleLockPanel(bool val) { menu::show(levelLockedPanel, val); }

void LevelSelection::toGamePlay() {
    menu::click(btnSound);
    menu::show(loading, true);
    // The text is the name bind gives to gameplay; keep the two alike.
    invoke("gameplay", kGamePlayDelay);
    NuvoAdHandler::showMREC(engine());
}

void LevelSelection::gameplay() {
    engine().loadScene("GamePlay");
    // Ends what toGamePlay began with showMREC.
    NuvoAdHandler::hideMREC(engine());
}

void LevelSelection::toCharacterSelection() {
    menu::click(btnSound);
    engine().loadScene("CharacterSelection");
}

void LevelSelection::toVehicleSelection() {
    menu::click(btnSound);
    engine().loadScene("VehicleSelection");
}

void LevelSelection::toMainMenu() {
    menu::click(btnSound);
    engine().loadScene("MainMenu");
}

}  // namespace mp
