#pragma once
// Something the UI draws: a coloured rectangle's worth of pixels. Graphics with raycastTarget set
// catch taps; the tap then goes to the nearest button on the graphic's object or its ancestors.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/UiRect.h"

namespace mp {

class Graphic : public Component {
public:
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    // From the last layout: where it is drawn, in window pixels, and the canvas's pixels per unit.
    const UiRect& screenRect() const { return rect_; }
    float canvasScale() const { return scale_; }

    static void bind(TypeBuilder<Graphic>& t);

private:
    friend class UISystem;
    UiRect rect_;
    float scale_ = 1.0f;
};

}  // namespace mp
