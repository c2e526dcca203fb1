#pragma once
// Small builders for what the ad SDKs draw over every scene (adverts, banners, the consent form,
// the ad inspector): objects made of the engine's own UI parts that survive scene loads, so they
// lay out, catch taps and draw exactly like the game's panels.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/Selectable.h"

namespace mp {

class Engine;
class GameObject;
class Text;

// Canvas orders: banners over the game's panels, full-screen adverts over banners, the consent form
// and the inspector over everything.
constexpr int kBannerCanvasOrder = 900;
constexpr int kFullScreenCanvasOrder = 1000;
constexpr int kFormCanvasOrder = 1100;

// A button that runs a function when a tap is released over it.
class OverlayButton : public Selectable {
public:
    std::function<void()> onTap;
    void pointerUp(bool over) override;
};

struct OverlayRect {
    glm::vec2 anchorMin{0.0f}, anchorMax{1.0f}, pivot{0.5f}, position{0.0f}, size{0.0f};
    // Fills the parent.
    static OverlayRect fill() { return {}; }
    // A box of `size` pinned at an anchor point of the parent, pivot at the same point.
    static OverlayRect pinned(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f));
};

namespace overlay {
// A top-level object with a Canvas that survives scene loads.
GameObject& canvas(Engine& engine, const std::string& name, int sortingOrder);
// A coloured box inside parent.
GameObject& box(Engine& engine, GameObject& parent, const std::string& name, const OverlayRect& rect, glm::vec4 color);
Text& text(Engine& engine, GameObject& parent, const std::string& name, const OverlayRect& rect, const std::string& words,
           float fontSize, glm::vec4 color = glm::vec4(1.0f), bool bold = false);
// A box with a centred label that runs onTap.
OverlayButton& button(Engine& engine, GameObject& parent, const std::string& name, const OverlayRect& rect,
                      const std::string& label, glm::vec4 color, std::function<void()> onTap);
}  // namespace overlay

}  // namespace mp
