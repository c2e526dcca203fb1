#pragma once
// Where a UI element sits inside its parent's rectangle, in canvas units (1 unit = 1 pixel of the
// 1280x720 reference screen). Only x and y of the vec3 fields are used.
//
//   anchorMin, anchorMax  0..1 of the parent rectangle, (0,0) bottom-left, (1,1) top-right.
//                         Equal anchors pin a point; different anchors stretch with the parent.
//   pivot                 0..1 of this element; the point that anchoredPosition places.
//   anchoredPosition      offset of the pivot from the anchor point (+y is up).
//   sizeDelta             size when the anchors are equal; otherwise added to the anchors' span.
//
// A full-screen panel is anchorMin (0,0), anchorMax (1,1), sizeDelta (0,0). An object under a canvas
// without a RectTransform fills its parent.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/UiRect.h"

namespace mp {

class RectTransform : public Component {
public:
    glm::vec3 anchorMin{0.5f, 0.5f, 0.0f};
    glm::vec3 anchorMax{0.5f, 0.5f, 0.0f};
    glm::vec3 pivot{0.5f, 0.5f, 0.0f};
    glm::vec3 anchoredPosition{0.0f};
    glm::vec3 sizeDelta{100.0f, 100.0f, 0.0f};

    // Pixels on the window, computed by the UI system's layout pass (UISystem::layout).
    const UiRect& screenRect() const { return screenRect_; }

    // The rectangle inside a parent rectangle given in window pixels, at `scale` pixels per unit.
    UiRect place(const UiRect& parent, float scale) const;

    static void bind(TypeBuilder<RectTransform>& t);

private:
    friend class UISystem;
    UiRect screenRect_;
};

}  // namespace mp
