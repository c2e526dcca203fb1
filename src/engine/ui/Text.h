#pragma once
// A text label. alignment takes a horizontal word ("left", "center", "right") and optionally a
// vertical one ("upper", "middle", "lower"), e.g. "upper left" or "center"; the default is centred
// both ways. With wrap set, lines break at spaces to fit the rectangle's width.
// Labels do not catch taps unless raycastTarget is set.
#include <string>

#include "engine/ui/Graphic.h"

namespace mp {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 24.0f;  // canvas units
    std::string alignment = "center";
    bool wrap = true;
    bool bold = false;

    // -1 left/upper, 0 centre/middle, 1 right/lower.
    int horizontalAlign() const;
    int verticalAlign() const;

    static void bind(TypeBuilder<Text>& t);
};

}  // namespace mp
