#pragma once
// A headless engine with input and the UI running, and helpers that build canvases in code.
#include <string>

#include "engine/core/EngineFixture.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiTypes.h"

namespace mp::test {

// What the buttons under test are bound to.
class Clicker : public Component {
public:
    int hits = 0;
    int lastPick = 0;
    void hit() { ++hits; }
    void pick(int n) { lastPick = n; }
    static void bind(TypeBuilder<Clicker>& t) {
        t.op("hit", &Clicker::hit);
        t.op("pick", &Clicker::pick);
    }
};

// The libraries this program links, then the test's own.
inline void uiTestTypes(TypeRegistry& t) {
    registerRenderTypes(t);
    registerUiTypes(t);
    t.component<Clicker>("Clicker");
}

// An object with a rect transform under `parent`, placed by its anchors, position and size.
inline GameObject& uiElement(Engine& engine, GameObject& parent, const std::string& name, glm::vec2 anchorMin,
                             glm::vec2 anchorMax, glm::vec2 pos, glm::vec2 size) {
    GameObject& go = engine.createObject(name, &parent);
    auto& rt = go.addComponent<RectTransform>();
    rt.anchorMin = {anchorMin, 0.0f};
    rt.anchorMax = {anchorMax, 0.0f};
    rt.anchoredPosition = {pos, 0.0f};
    rt.sizeDelta = {size, 0.0f};
    return go;
}

struct UiFixture : EngineFixture {
    Input& input = engine.emplaceService<Input>();
    UISystem& ui = engine.emplaceService<UISystem>();
    GameObject& target = engine.createObject("Target");
    Clicker& clicker = target.addComponent<Clicker>();
    GameObject& canvas = engine.createObject("Canvas");

    UiFixture() : EngineFixture(typesOf<uiTestTypes>()) { canvas.addComponent<Canvas>(); }

    GameObject& element(GameObject& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                        glm::vec2 pos, glm::vec2 size) {
        return uiElement(engine, parent, name, anchorMin, anchorMax, pos, size);
    }
    // A full-screen panel with a background image that catches taps.
    GameObject& panel(GameObject& parent, const std::string& name) {
        GameObject& go = element(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        go.addComponent<Image>().color = {0, 0, 0, 0.5f};
        return go;
    }
    // A 200x80 button at the centre of the screen bound to Clicker.hit (or pick with an argument).
    Button& button(GameObject& parent, const std::string& name, int pickArg = 0, glm::vec2 pos = {0, 0}) {
        GameObject& go = element(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {200, 80});
        go.addComponent<Image>();
        auto& b = go.addComponent<Button>();
        ActionBinding a;
        a.target = ComponentRefBase(&clicker);
        const TypeInfo* t = TypeRegistry::of(engine).find("Clicker");
        a.op = t->op(pickArg ? "pick" : "hit");
        if (pickArg) a.arg = pickArg;
        a.label = std::string("Clicker.") + a.op->name;
        b.onClick.push_back(a);
        return b;
    }
    void tap(glm::vec2 p) {
        input.mouseMove(p, {0, 0});
        input.mouseButtonEvent(0, true);
        input.mouseButtonEvent(0, false);
        frames(1);
    }
    bool press(const std::string& op, const std::string* arg, std::string& why) {
        return pressButton(engine, "Clicker", op, arg, why);
    }
};

}  // namespace mp::test
