/*
 * Shows an objective in a dialog box and keeps the gameplay display hidden while the box is up.
 * start only fills in the level's text. scaleUp opens the box and starts a timed chain, in which
 * scaleDown and then hideDialog run as delayed calls, while showObjBox and hideObjBox open and
 * close it with no animation or timer. A missing text, display or Animator is logged and that step
 * is skipped.
 */
#include "game/gameplay/DialogScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/state/GameConstants.h"

namespace mp {

void DialogScript::bind(TypeBuilder<DialogScript>& t) {
    t.field("dialogText", &DialogScript::dialogText, true);
    t.field("gpm", &DialogScript::gpm, true);
    // invoke names scaleDown and hideDialog by string, so a renamed operation needs those strings
    // changed with it.
    t.op("showObjBox", &DialogScript::showObjBox);
    t.op("hideObjBox", &DialogScript::hideObjBox);
    t.op("scaleUp", &DialogScript::scaleUp);
    t.op("scaleDown", &DialogScript::scaleDown);
    t.op("hideDialog", &DialogScript::hideDialog);
}

const char* DialogScript::objectiveFor(int level) {
    switch (level) {
        case 1: return "The Central Bank is Robbed, Stop the Robber Car by hitting it";
        case 2: return "Take the Special Agent to the Crime Scene as Early as Possible";
        case 3: return "The Agent has Completed the Investigation, Take him Back to Head Quarters";
        case 4: return "Car is Causing havoc in The City, Destroy the Car!";
        case 5: return "Reach the Crime Scene to PickUp the Criminal and Drop him to The Police Station";
        case 6: return "The Central Mall is Robbed, Stop the Robbers Car by hitting it and Kill the three Looters";
        case 7: return "Four Terrorists are Cornered at the Petrol Pump, Reach the Pump and Kill them ";
        case 8: return "Pick your Partner Agents from Office and then Drop them to the Crime Scene";
        case 9: return "Escape From the Main Gate, Knock Out Any Terrorist in Your Way!";
        case 10: return "Your Hero has Gone Berserk! Kill 5 Public Civilians!";
        default: return nullptr;
    }
}

void DialogScript::start() {
    // The null test matters: a std::string must not be built from a null pointer. A level outside
    // 1 to 10 keeps the text already in the box.
    if (const char* objective = objectiveFor(GameConstants::activeLevel)) setText(objective);
}

void DialogScript::setText(const std::string& s) {
    if (Text* t = dialogText.get()) t->text = s;
    else engine().log().error("DialogScript on " + transform().path() + ": no dialogText to show \"" + s + "\" in");
}

void DialogScript::setDisplay(bool shown) {
    GamePlayManager* m = gpm.get();
    if (m && m->mainCanvas) m->mainCanvas->setActive(shown);
    else engine().log().error("DialogScript on " + transform().path() + ": no gameplay manager display to " +
                              (shown ? "show" : "hide"));
}

void DialogScript::setComplete(bool value) {
    if (Animator* a = gameObject().getComponentInChildren<Animator>(true)) a->setBool("complete", value);
    else engine().log().error("DialogScript on " + transform().path() + ": no Animator for \"complete\"");
}

void DialogScript::showObjBox(const std::string& textToShow) {
    setDisplay(false);
    setText(textToShow);
    gameObject().setActive(true);
}

void DialogScript::hideObjBox() {
    gameObject().setActive(false);
    setDisplay(true);
}

void DialogScript::scaleUp(const std::string& textToDisplay) {
    setDisplay(false);
    gameObject().setActive(true);
    setText(textToDisplay);
    setComplete(false);
    // The text stays up for 3.5 s, then scaleDown allows 1.2 s for closing: 3.5 + 1.2 = 4.7 s in
    // all.
    invoke("scaleDown", 3.5f);
}

void DialogScript::scaleDown() {
    setComplete(true);
    // The box stays active while "complete" plays out; deactivating it here would cut the closing
    // animation short.
    invoke("hideDialog", 1.2f);
}

void DialogScript::hideDialog() {
    gameObject().setActive(false);
    setDisplay(true);
}

}  // namespace mp
