#pragma once
// A tinted picture: a PNG under assets/ ("ui/star.png") or a shape the UI generates ("rounded",
// "circle", "ring", "arrow" (pointing right; "arrow-left", "arrow-up", "arrow-down"); empty = a plain
// rectangle). fillAmount (0..1) shows part of it:
// fillMethod "radial" sweeps clockwise from the top, "horizontal" grows from the left, "none" shows
// it whole.
#include <string>

#include "engine/ui/Graphic.h"

namespace mp {

class Image : public Graphic {
public:
    std::string sprite;
    float fillAmount = 1.0f;
    std::string fillMethod = "none";
    bool preserveAspect = false;

    // Keeps the fill inside 0..1 (a scene or a script may write anything).
    void setFillAmount(float f);
    float fill() const;

    // The scene-load check: a sprite is a .png file name or one of the generated shapes, so a
    // mistyped name stops the scene instead of drawing a blank button.
    std::string validate() const;

    static void bind(TypeBuilder<Image>& t);
};

}  // namespace mp
