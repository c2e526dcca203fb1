/*
 * Computes an element's window rectangle from its parent's by placing the pivot first and then
 * working back to the top-left corner.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace mp {

UiRect RectTransform::place(const UiRect& parent, float scale) const {
    // Anchors and offsets are y-up; window pixels are y-down.
    const float w = std::max(0.0f, (anchorMax.x - anchorMin.x) * parent.w + sizeDelta.x * scale);
    const float h = std::max(0.0f, (anchorMax.y - anchorMin.y) * parent.h + sizeDelta.y * scale);
    // In a 1280x720 parent at scale 1, anchors and pivot (1,1), position (-10,-10) and size 100x50
    // put the pivot at (1270,10) and the corner at (1170,10).
    const float fx = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    const float fy = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    const float pivotX = parent.x + fx * parent.w + anchoredPosition.x * scale;
    const float pivotY = parent.y + (1.0f - fy) * parent.h - anchoredPosition.y * scale;
    UiRect r;
    r.x = pivotX - pivot.x * w;
    r.y = pivotY - (1.0f - pivot.y) * h;
    r.w = w;
    r.h = h;
    return r;
}

void RectTransform::bind(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace mp
