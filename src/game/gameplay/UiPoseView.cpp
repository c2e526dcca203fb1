/*
 * Multiplies the authored size and alphas by the object's current local scale. They are captured
 * once and stay the base for each update, so the result does not compound from frame to frame.
 */
#include "game/gameplay/UiPoseView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace mp {

void UiPoseView::bind(TypeBuilder<UiPoseView>& t) {
    t.field("scaleSize", &UiPoseView::scaleSize);
    t.field("fadeAlpha", &UiPoseView::fadeAlpha);
}

// Runs from both start and update; the flag keeps a later call from taking already scaled values
// as the authored ones.
void UiPoseView::capture() {
    if (captured_) return;
    captured_ = true;
    if (auto* rt = gameObject().getComponent<RectTransform>()) baseSize_ = rt->sizeDelta;
    for (auto* g : gameObject().getComponents<Graphic>()) baseAlpha_.push_back(g->color.a);
}

void UiPoseView::start() {
    capture();
    update();
}

void UiPoseView::update() {
    capture();
    const glm::vec3 s = transform().localScale;
    if (scaleSize)
        if (auto* rt = gameObject().getComponent<RectTransform>()) {
            rt->sizeDelta.x = baseSize_.x * s.x;
            rt->sizeDelta.y = baseSize_.y * s.y;
        }
    if (fadeAlpha) {
        auto graphics = gameObject().getComponents<Graphic>();
        // Alphas are matched by index, so graphics beyond the captured count are left alone.
        for (size_t i = 0; i < graphics.size() && i < baseAlpha_.size(); ++i)
            graphics[i]->color.a = baseAlpha_[i] * std::clamp(s.z, 0.0f, 1.0f);
    }
}

}  // namespace mp
