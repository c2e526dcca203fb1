/*
 * Clamps an image's fill and checks its sprite name.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace mp {

namespace {
// NaN needs its own case: std::clamp's comparisons with it are false, so it would come back
// unchanged.
float clampFill(float f) { return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }
}  // namespace

void Image::setFillAmount(float f) { fillAmount = clampFill(f); }
// Clamps again, because fillAmount is public and can be written without the setter.
float Image::fill() const { return clampFill(fillAmount); }

void Image::bind(TypeBuilder<Image>& t) {
    t.base("Graphic");
    t.field("sprite", &Image::sprite);
    // Written by name (scene file, scenario) it is clamped like one written through setFillAmount.
    t.fieldWithSetter("fillAmount", &Image::fillAmount, &Image::setFillAmount);
    t.field("fillMethod", &Image::fillMethod);
    t.field("preserveAspect", &Image::preserveAspect);
    t.check(&Image::validate);
}

std::string Image::validate() const {
    const std::string& n = sprite;
    // The size test keeps n.size() - 4 from wrapping and refuses a bare ".png". The extension must
    // be all lower or all upper case: "a.Png" is unknown.
    const bool file = n.size() > 4 && (n.compare(n.size() - 4, 4, ".png") == 0 || n.compare(n.size() - 4, 4, ".PNG") == 0);
    if (n.empty() || file || n == "rounded" || n == "circle" || n == "ring" || n == "arrow" || n == "arrow-left" ||
        n == "arrow-right" || n == "arrow-up" || n == "arrow-down")
        return {};
    return "Image on " + gameObject().transform().path() + ": sprite: unknown sprite \"" + n +
           "\" (a .png under assets/, or rounded, circle, ring, arrow, arrow-left, arrow-right, arrow-up, arrow-down)";
}

}  // namespace mp
