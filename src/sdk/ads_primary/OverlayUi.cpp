/*
 * Builds overlay objects from the engine's own UI components. A caller starts with canvas for a
 * root, then hangs boxes, texts and buttons below it, each placed by an OverlayRect that is copied
 * into a RectTransform. The returned references point into the object tree, so they hold as long
 * as their objects do. Destroying the root is how callers take an overlay down.
 */
#include "sdk/ads_primary/OverlayUi.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace mp {

void OverlayButton::pointerUp(bool over) {
    // Read before the base class handles the release, which may reset the pressed state.
    const bool fire = over && pressed_ && interactable;
    Selectable::pointerUp(over);
    // Comes last because onTap may destroy the overlay this button belongs to.
    if (fire && onTap) onTap();
}

OverlayRect OverlayRect::pinned(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
    OverlayRect r;
    // Equal anchors give a fixed size, and the shared pivot lines up the matching corner or edge.
    // Anchor (1, 1) with offset (-24, -24) puts the box's top right corner 24 units in from the
    // parent's.
    r.anchorMin = r.anchorMax = r.pivot = anchor;
    r.size = size;
    r.position = offset;
    return r;
}

namespace overlay {

namespace {
void place(GameObject& go, const OverlayRect& r) {
    auto& rt = go.addComponent<RectTransform>();
    rt.anchorMin = glm::vec3(r.anchorMin, 0.0f);
    rt.anchorMax = glm::vec3(r.anchorMax, 0.0f);
    rt.pivot = glm::vec3(r.pivot, 0.0f);
    rt.anchoredPosition = glm::vec3(r.position, 0.0f);
    // sizeDelta is added to the span between the anchors: a pinned rect has no span, so this is
    // its full size, while 0 on a filling rect matches the parent.
    rt.sizeDelta = glm::vec3(r.size, 0.0f);
}
}  // namespace

GameObject& canvas(Engine& engine, const std::string& name, int sortingOrder) {
    GameObject& go = engine.createObject(name);
    // Keeps the overlay through scene changes, so it stays until someone destroys it.
    engine.dontDestroyOnLoad(go);
    auto& c = go.addComponent<Canvas>();
    c.sortingOrder = sortingOrder;
    return go;
}

GameObject& box(Engine& engine, GameObject& parent, const std::string& name, const OverlayRect& rect, glm::vec4 color) {
    GameObject& go = engine.createObject(name, &parent);
    place(go, rect);
    auto& img = go.addComponent<Image>();
    img.color = color;
    return go;
}

Text& text(Engine& engine, GameObject& parent, const std::string& name, const OverlayRect& rect, const std::string& words,
           float fontSize, glm::vec4 color, bool bold) {
    GameObject& go = engine.createObject(name, &parent);
    place(go, rect);
    auto& t = go.addComponent<Text>();
    t.text = words;
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    return t;
}

OverlayButton& button(Engine& engine, GameObject& parent, const std::string& name, const OverlayRect& rect,
                      const std::string& label, glm::vec4 color, std::function<void()> onTap) {
    GameObject& go = box(engine, parent, name, rect, color);
    // box has just added the Image, so the lookup finds one.
    go.getComponent<Image>()->sprite = "rounded";
    text(engine, go, "Label", OverlayRect::fill(), label, 26.0f, glm::vec4(1.0f), true);
    // Sits on the box itself, so the whole box takes the tap and not just the label.
    auto& b = go.addComponent<OverlayButton>();
    b.onTap = std::move(onTap);
    return b;
}

}  // namespace overlay
}  // namespace mp
