/*
 * Turns a window size into pixels per canvas unit and registers the canvas with the UI system,
 * whose layout pass calls scaleFor and stores the result.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/UISystem.h"

namespace mp {

float Canvas::scaleFor(float windowWidth, float windowHeight) const {
    // Both sizes are raised to at least 1, so the division and the logarithm stay finite.
    const float refW = std::max(1.0f, referenceResolution.x);
    const float refH = std::max(1.0f, referenceResolution.y);
    // 2560 over 1280 gives 1 and 360 over 720 gives -1; a match of 0.5 blends them to 0.
    const float wFit = std::log2(std::max(1.0f, windowWidth) / refW);
    const float hFit = std::log2(std::max(1.0f, windowHeight) / refH);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending in log space keeps a window twice as wide and half as tall at scale 1.
    const float s = std::exp2(wFit + (hFit - wFit) * match);
    return std::max(s, minScale);
}

void Canvas::awake() {
    if (auto* ui = engine().service<UISystem>()) ui->addCanvas(*this);
}

void Canvas::bind(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("minScale", &Canvas::minScale);
    t.field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace mp
