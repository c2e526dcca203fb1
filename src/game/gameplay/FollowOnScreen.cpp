/*
 * Each frame projects the target's world position to the screen and converts it to an anchored
 * position for this element. Whenever a condition for following fails, control drops through to
 * the last line, which restores the position saved in start.
 */
#include "game/gameplay/FollowOnScreen.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace mp {

void FollowOnScreen::bind(TypeBuilder<FollowOnScreen>& t) {
    t.field("target", &FollowOnScreen::target);
    t.field("worldOffset", &FollowOnScreen::worldOffset);
    t.field("lift", &FollowOnScreen::lift);
}

void FollowOnScreen::start() {
    if (auto* rt = gameObject().getComponent<RectTransform>()) home_ = rt->anchoredPosition;
}

void FollowOnScreen::lateUpdate() {
    auto* rt = gameObject().getComponent<RectTransform>();
    if (!rt) return;
    following_ = false;
    const GameObject* t = target.get();
    // Acts only when the state changes, so graphics switched by other code are not overwritten
    // every frame. A null target counts as not away.
    if (const bool away = t && !t->activeInHierarchy(); away != hidAway_) {
        for (Graphic* g : gameObject().getComponents<Graphic>()) g->setEnabled(!away);
        hidAway_ = away;
    }
    const Renderer* renderer = engine().service<Renderer>();
    const Camera* cam = Camera::current(engine());
    const Canvas* canvas = gameObject().getComponentInParent<Canvas>();
    if (t && t->activeInHierarchy() && renderer && cam && canvas && canvas->scaleFactor() > 0.0f) {
        const int w = renderer->width(), h = renderer->height();
        const glm::vec3 s = cam->worldToScreenPoint(t->transform().position() + worldOffset, w, h);
        // The element's anchor is the screen's top middle; canvas units are pixels over the scale.
        if (s.z > 0.5f && s.x >= 0.0f && s.x <= float(w) && s.y >= 0.0f && s.y <= float(h)) {
            // Example: width 1920, scale 2, anchor (0.5, 1), point (1160, 200). anchorX and
            // anchorY are 0, so x = (1160 - 960) / 2 = 100 and y = -200 / 2 = -100, plus the
            // element's height and lift.
            const float k = 1.0f / canvas->scaleFactor();
            const float anchorX = (rt->anchorMin.x - 0.5f) * float(w);
            const float anchorY = (1.0f - rt->anchorMin.y) * float(h);
            rt->anchoredPosition = {(s.x - float(w) * 0.5f - anchorX) * k, (anchorY - s.y) * k + rt->sizeDelta.y + lift, 0.0f};
            following_ = true;
            return;
        }
    }
    rt->anchoredPosition = home_;
}

}  // namespace mp
