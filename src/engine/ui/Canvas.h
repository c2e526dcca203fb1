#pragma once
// The root of a UI tree: lays its children out on a 1280x720 reference screen scaled to the window.
// The scale blends between fitting the width and fitting the height (matchWidthOrHeight 0 = width,
// 1 = height) and never drops below minScale, so text stays readable in a tiny window.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/UiRect.h"

namespace mp {

class Canvas : public Component {
public:
    glm::vec3 referenceResolution{1280.0f, 720.0f, 0.0f};
    float matchWidthOrHeight = 0.5f;
    float minScale = 0.5f;
    int sortingOrder = 0;  // canvases with a higher order draw on top and take taps first

    // Pixels per canvas unit for a window of that size.
    float scaleFor(float windowWidth, float windowHeight) const;
    float scaleFactor() const { return scale_; }
    const UiRect& screenRect() const { return rect_; }

    void awake() override;  // tells the UI system it exists, so layout never scans the whole scene

    static void bind(TypeBuilder<Canvas>& t);

private:
    friend class UISystem;
    float scale_ = 1.0f;
    UiRect rect_;
};

}  // namespace mp
