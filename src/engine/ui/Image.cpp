#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace mp {

namespace {
float clampFill(float f) { return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }
}  // namespace

void Image::setFillAmount(float f) { fillAmount = clampFill(f); }
float Image::fill() const { return clampFill(fillAmount); }

void Image::bind(TypeBuilder<Image>& t) {
    t.base("Graphic");
    t.field("sprite", &Image::sprite);
    t.field("fillAmount", &Image::fillAmount);
    t.field("fillMethod", &Image::fillMethod);
    t.field("preserveAspect", &Image::preserveAspect);
    t.check(&Image::validate);
}

std::string Image::validate() const {
    const std::string& n = sprite;
    const bool file = n.size() > 4 && (n.compare(n.size() - 4, 4, ".png") == 0 || n.compare(n.size() - 4, 4, ".PNG") == 0);
    if (n.empty() || file || n == "rounded" || n == "circle" || n == "ring" || n == "arrow" || n == "arrow-left" ||
        n == "arrow-right" || n == "arrow-up" || n == "arrow-down")
        return {};
    return "Image on " + gameObject().transform().path() + ": sprite: unknown sprite \"" + n +
           "\" (a .png under assets/, or rounded, circle, ring, arrow, arrow-left, arrow-right, arrow-up, arrow-down)";
}

MP_REGISTER_COMPONENT(Image)

// A fill written by name (scene file, scenario) is clamped like one written through setFillAmount.
// Declared after the registration above, so it runs after it.
static const bool mp_clampedImageFill = [] {
    auto* info = const_cast<TypeInfo*>(TypeRegistry::global().find("Image"));
    for (FieldInfo& f : info->fields) {
        if (f.name != "fillAmount") continue;
        f.set = [](Component* c, const Value& v) {
            float x;
            if (auto* p = std::get_if<float>(&v)) x = *p;
            else if (auto* i = std::get_if<int>(&v)) x = static_cast<float>(*i);
            else return false;
            static_cast<Image*>(c)->setFillAmount(x);
            return true;
        };
    }
    return true;
}();

}  // namespace mp
