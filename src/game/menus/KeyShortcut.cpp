/*
 * Turns the release of a key or pad button into a click on a UI button. awake resolves the key
 * name once, update detects the release, and fire clicks the first listed button that reachable
 * accepts.
 */
#include "game/menus/KeyShortcut.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace mp {

void KeyShortcut::bind(TypeBuilder<KeyShortcut>& t) {
    t.field("key", &KeyShortcut::key);
    t.field("padButton", &KeyShortcut::padButton);
    t.field("buttons", &KeyShortcut::buttons);
    t.check(&KeyShortcut::validate);
}

std::string KeyShortcut::validate() const {
    Key k;
    if (!keyFromName(key, k)) return "KeyShortcut.key: \"" + key + "\" is no key name (T, P, Escape, Space, ...)";
    if (buttons.empty()) return "KeyShortcut.buttons: empty; list the buttons the key stands for";
    return {};
}

void KeyShortcut::awake() {
    // Key::Count stands for an unknown name; update then returns early, which turns off the pad
    // button as well.
    if (!keyFromName(key, key_)) key_ = Key::Count;
}

bool KeyShortcut::reachable(Button& b) const {
    if (!b.isActiveAndEnabled() || !b.interactable) return false;
    UISystem* ui = engine().service<UISystem>();
    auto* g = b.gameObject().getComponent<Graphic>();
    // Without a UI system or a graphic there is no centre to test, so being active and
    // interactable is enough.
    if (!ui || !g) return true;
    const UiRect& r = g->screenRect();
    if (r.w <= 0 || r.h <= 0) return false;
    return ui->tapTargetLaidOut({r.x + r.w * 0.5f, r.y + r.h * 0.5f}) == &b;
}

bool KeyShortcut::fire() {
    for (const Ref<Button>& r : buttons) {
        Button* b = r.get();
        if (b && reachable(*b)) {
            b->click();
            return true;
        }
    }
    return false;
}

void KeyShortcut::update() {
    Input* in = engine().service<Input>();
    if (!in || key_ == Key::Count) return;
    bool let = key_ == Key::Escape ? in->backReleased() : in->getKeyUp(key_);
    if (padButton >= 0) {
        const bool held = in->gamepadButton(padButton);
        // Held last frame but not now is a release. Key and pad share one flag, so letting both go
        // together fires once.
        if (padHeld_ && !held) let = true;
        padHeld_ = held;
    }
    if (let) fire();
}

}  // namespace mp
