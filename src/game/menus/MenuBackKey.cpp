/*
 * Polls the back key in update and hands its release to back, which clicks at most one button per
 * call.
 */
#include "game/menus/MenuBackKey.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace mp {

void MenuBackKey::bind(TypeBuilder<MenuBackKey>& t) {
    t.field("buttons", &MenuBackKey::buttons);
}

bool MenuBackKey::back() {
    for (const Ref<Button>& r : buttons) {
        Button* b = r.get();
        // Empty references, hidden buttons and non-interactable ones are passed over, so list
        // order sets the priority among the rest.
        if (b && b->isActiveAndEnabled() && b->interactable) {
            b->click();
            return true;
        }
    }
    return false;
}

void MenuBackKey::update() {
    Input* in = engine().service<Input>();
    if (in && in->backReleased()) back();
}

}  // namespace mp
