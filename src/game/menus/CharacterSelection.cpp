/*
 * Steps a 1-based position through the machines and keeps the lock image and the buttons in line
 * with it. nextCar and prevCar change currentCharacter, then showPosition asks isOpen and updates
 * the display. The unlock path opens a panel and stores nothing itself. Selecting copies the
 * position to GameConstants before the next scene is loaded.
 */
#include "game/menus/CharacterSelection.h"

#include <climits>

#include "game/menus/MenuSteps.h"
#include "game/state/GameConstants.h"

namespace mp {

void CharacterSelection::bind(TypeBuilder<CharacterSelection>& t) {
    t.field("btnSound", &CharacterSelection::btnSound, true);
    t.field("characters", &CharacterSelection::characters);
    t.field("lockImg", &CharacterSelection::lockImg, true);
    t.field("selectBtn", &CharacterSelection::selectBtn, true);
    t.field("unlockBtn", &CharacterSelection::unlockBtn, true);
    t.field("confirmationPanel", &CharacterSelection::confirmationPanel, true);
    t.field("completionPanel", &CharacterSelection::completionPanel, true);
    t.field("completionPanel2", &CharacterSelection::completionPanel2, true);
    t.field("currentCharacter", &CharacterSelection::currentCharacter);
    t.op("nextCar", &CharacterSelection::nextCar);
    t.op("prevCar", &CharacterSelection::prevCar);
    t.op("unlockCharacter", &CharacterSelection::unlockCharacter);
    t.op("toggleConfirmationPanel", &CharacterSelection::toggleConfirmationPanel);
    t.op("toggleCompletionPanel", &CharacterSelection::toggleCompletionPanel);
    t.op("toggleCompletionPanel2", &CharacterSelection::toggleCompletionPanel2);
    t.op("toLevelSelection", &CharacterSelection::toLevelSelection);
    t.op("toMainMenu", &CharacterSelection::toMainMenu);
}

// Takes the same step as the arrow: the default position 0 becomes 1. A scene that sets
// currentCharacter to 2 therefore opens on 3.
void CharacterSelection::start() { nextCar(); }

bool CharacterSelection::isOpen(int position) const {
    const std::string* key = nullptr;
    switch (position) {
        case 1: return true;
        case 2: key = &GameConstants::car1; break;
        case 3: key = &GameConstants::car2; break;
        case 4: key = &GameConstants::car3; break;
        default: return false;
    }
    // Only a stored value of exactly 1 opens the machine; 0 is passed as the fallback, which means
    // locked.
    return menu::storedInt(engine(), *key, 0) == 1;
}

void CharacterSelection::nextCar() {
    menu::click(btnSound);
    const int size = static_cast<int>(characters.size());
    // With four machines 4 wraps to 1, and so does a position beyond the end.
    currentCharacter = currentCharacter >= size ? 1 : currentCharacter + 1;
    showPosition("next " + std::to_string(currentCharacter));
}

void CharacterSelection::prevCar() {
    menu::click(btnSound);
    // From the lowest int there is nothing below: it goes round to the last, as 1 does.
    currentCharacter = currentCharacter == INT_MIN ? 0 : currentCharacter - 1;
    if (currentCharacter == 0) currentCharacter = static_cast<int>(characters.size());
    // Arriving backwards at the last machine writes the same line as arriving forwards.
    showPosition((currentCharacter == 4 ? "next " : "prev ") + std::to_string(currentCharacter));
}

void CharacterSelection::showPosition(const std::string& logLine) {
    engine().log().info(logLine);
    // List indexes start at 0 and positions at 1, hence the + 1. The others are hidden in the same
    // pass, so a position without an entry leaves no machine showing.
    for (size_t i = 0; i < characters.size(); ++i)
        menu::show(characters[i], static_cast<int>(i) + 1 == currentCharacter);
    const bool open = isOpen(currentCharacter);
    menu::show(lockImg, !open);
    menu::show(selectBtn, open);
    menu::show(unlockBtn, !open);
}

// Each lockable position has its own panel; position 1 is open from the start and needs none.
void CharacterSelection::unlockCharacter() {
    switch (currentCharacter) {
        case 2: toggleConfirmationPanel(true); break;
        case 3: toggleCompletionPanel(true); break;
        case 4: toggleCompletionPanel2(true); break;
        default: break;
    }
}

// The lock image and the panel take turns. Closing brings the lock back without asking isOpen, so
// this suits a position that is still locked.
void CharacterSelection::togglePanel(const ObjectRef& panel, bool val) {
    menu::show(lockImg, !val);
    menu::show(panel, val);
}

void CharacterSelection::toggleConfirmationPanel(bool val) { togglePanel(confirmationPanel, val); }
void CharacterSelection::toggleCompletionPanel(bool val) { togglePanel(completionPanel, val); }
void CharacterSelection::toggleCompletionPanel2(bool val) { togglePanel(completionPanel2, val); }

void CharacterSelection::toLevelSelection() {
    // LoadPlayer later reads this value as a 1-based choice, so the order of its lists has to
    // match the order of characters.
    GameConstants::activeCharacter = currentCharacter;
    menu::click(btnSound);
    engine().loadScene("LevelSelection");
}

void CharacterSelection::toMainMenu() {
    menu::click(btnSound);
    engine().loadScene("MainMenu");
}

}  // namespace mp
