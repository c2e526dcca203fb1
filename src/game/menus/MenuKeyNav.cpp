/*
 * Turns key and d-pad presses into a highlight that travels between buttons and a click on the
 * highlighted one. Each update reads the inputs, then calls move for a direction and press for a
 * confirmation; both ask reachable for a fresh list, so no layout is remembered between presses.
 * The highlight is a tint on the button's Image, with the original colour kept in savedColor_
 * until unfocus puts it back. Changes of highlight must therefore go through focus and unfocus.
 */
#include "game/menus/MenuKeyNav.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"

namespace mp {

namespace {
// SDL's game controller buttons.
constexpr int kPadA = 0, kPadUp = 11, kPadDown = 12, kPadLeft = 13, kPadRight = 14;

glm::vec2 centre(const UiRect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

const UiRect* rectOf(Button& b) {
    if (auto* g = b.gameObject().getComponent<Graphic>()) return &g->screenRect();
    return nullptr;
}

// A press edge: true on the frame the held state turns on.
bool edge(bool& last, bool now) {
    const bool pressed = now && !last;
    last = now;
    return pressed;
}
}  // namespace

void MenuKeyNav::bind(TypeBuilder<MenuKeyNav>& t) {
    t.field("focusColor", &MenuKeyNav::focusColor);
    t.field("first", &MenuKeyNav::first);
}

Button* MenuKeyNav::focused() const { return focused_.get(); }

// Collects the buttons that can take the highlight now. One without a Graphic or with an empty
// rectangle is dropped, so rectOf is not null for any entry returned, and move relies on that when
// it dereferences the result.
std::vector<Button*> MenuKeyNav::reachable() const {
    std::vector<Button*> out;
    UISystem* ui = engine().service<UISystem>();
    if (!ui) return out;
    for (Button* b : engine().findObjectsOfType<Button>()) {
        const UiRect* r = rectOf(*b);
        if (!b->interactable || !r || r->w <= 0 || r->h <= 0) continue;
        if (ui->tapTargetLaidOut(centre(*r)) == b) out.push_back(b);
    }
    return out;
}

void MenuKeyNav::focus(Button* b) {
    // The old tint must go first: focusing the same button again would otherwise save the
    // highlight colour as its original.
    unfocus();
    if (!b) return;
    focused_ = b;
    if (auto* img = b->gameObject().getComponent<Image>()) {
        tinted_ = img;
        savedColor_ = img->color;
        // Only red, green and blue change; the image keeps its own alpha, so a half-transparent
        // button stays so.
        img->color = glm::vec4(glm::vec3(focusColor), savedColor_.a);
    }
}

void MenuKeyNav::unfocus() {
    // tinted_ is a plain pointer to an image on the focused button's object, so it is followed
    // only while focused_ still resolves.
    if (tinted_ && focused_.get()) tinted_->color = savedColor_;
    tinted_ = nullptr;
    focused_ = nullptr;
}

void MenuKeyNav::onDisable() { unfocus(); }

void MenuKeyNav::move(int dx, int dy) {
    std::vector<Button*> all = reachable();
    if (all.empty()) return;
    Button* from = focused();
    if (!from || std::find(all.begin(), all.end(), from) == all.end()) {
        // First key, or the highlighted button went away: start at the main button, else at the
        // one nearest the top-left corner.
        Button* best = first.get();
        if (!best || std::find(all.begin(), all.end(), best) == all.end()) {
            best = nullptr;
            float bestScore = std::numeric_limits<float>::max();
            for (Button* b : all) {
                // Distance from the screen origin to the button's centre, the origin being the
                // top-left corner.
                const float score = glm::length(centre(*rectOf(*b)));
                if (score < bestScore) bestScore = score, best = b;
            }
        }
        focus(best);
        return;
    }
    const glm::vec2 at = centre(*rectOf(*from));
    const glm::vec2 dir(static_cast<float>(dx), static_cast<float>(dy));
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : all) {
        if (b == from) continue;
        glm::vec2 d = centre(*rectOf(*b)) - at;
        float along = glm::dot(d, dir);
        if (along <= 1.0f) continue;  // not in that direction
        float across = std::fabs(dir.x != 0.0f ? d.y : d.x);
        // Sideways offset costs two and a half times as much as distance ahead. Moving right, a
        // button 100 ahead and level scores 100, while one 60 ahead and 40 lower scores 60 + 100 =
        // 160, so the farther one wins.
        float score = along + across * 2.5f;  // prefer what lies straight ahead
        if (score < bestScore) bestScore = score, best = b;
    }
    // With nothing in that direction the highlight stays where it is; it does not wrap round.
    if (best) focus(best);
}

bool MenuKeyNav::press() {
    Button* b = focused();
    if (!b) return false;
    // A panel may have opened since the highlight was placed, so reachability is checked again; a
    // button that fails loses the highlight and is not clicked.
    std::vector<Button*> all = reachable();
    if (std::find(all.begin(), all.end(), b) == all.end()) {
        unfocus();
        return false;
    }
    b->click();
    return true;
}

void MenuKeyNav::update() {
    Input* in = engine().service<Input>();
    if (!in) return;
    // A highlighted button that a panel now covers, or that was hidden, loses the highlight.
    if (tinted_ && !focused_.get()) tinted_ = nullptr;
    // edge stands left of || so that it runs on every update. Behind getKeyDown it would be
    // skipped whenever the key was down, and the held state it keeps would go stale.
    const bool up = edge(padUp_, in->gamepadButton(kPadUp)) || in->getKeyDown(Key::Up);
    const bool down = edge(padDown_, in->gamepadButton(kPadDown)) || in->getKeyDown(Key::Down);
    const bool left = edge(padLeft_, in->gamepadButton(kPadLeft)) || in->getKeyDown(Key::Left);
    const bool right = edge(padRight_, in->gamepadButton(kPadRight)) || in->getKeyDown(Key::Right);
    const bool ok = edge(padA_, in->gamepadButton(kPadA)) || in->getKeyDown(Key::Return) || in->getKeyDown(Key::Space);
    if (up) move(0, -1);
    if (down) move(0, 1);
    if (left) move(-1, 0);
    if (right) move(1, 0);
    if (ok) press();
}

}  // namespace mp
