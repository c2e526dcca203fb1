#pragma once
// A rectangle in window pixels, origin at the top-left corner, y growing downwards.
#include <glm/glm.hpp>

namespace mp {

struct UiRect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + w, y + h}; }
    glm::vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool contains(glm::vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

}  // namespace mp
