#pragma once
// Lays out every canvas, routes taps to the topmost element under the pointer, and (when a GL
// context exists) draws the UI (UiDrawer). Layout and taps work headless, so scenarios
// can press buttons without a window.
//
// Taps: a graphic with raycastTarget catches the tap if it is the last drawn under the pointer
// (later siblings and children draw over earlier ones; canvases by sortingOrder). The tap then goes
// to the nearest Selectable on that graphic's object or its ancestors; a graphic without one (a
// panel's background) swallows it.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Service.h"
#include "engine/ui/UiRect.h"

namespace mp {

class Engine;
class Component;
class GameObject;
class Graphic;
class Selectable;
class Button;
class RectTransform;
class UiDrawer;

class UISystem : public Service {
public:
    UISystem();
    ~UISystem() override;

    // After input (it reads this frame's taps) and after the world's renderer (it draws on top):
    // Renderer::kOverlayOrder.
    int order() const override { return 50; }
    void beginFrame(Engine& engine) override;
    void render(Engine& engine) override;
    void sceneWillUnload(Engine& engine) override;
    // Frees the drawing's GL objects while the window's context is still current.
    void applicationQuit(Engine& engine) override;

    // The window's drawable size in pixels (1280x720 until told otherwise).
    void setScreenSize(int width, int height);
    glm::ivec2 screenSize() const { return screen_; }

    // Computes every RectTransform's screen rectangle and the draw order. Cheap; runs each frame and
    // whenever a hit test needs it.
    void layout(Engine& engine);
    // The graphic that would catch a tap at this window point, or null.
    Graphic* hitTest(Engine& engine, glm::vec2 point);
    // The Selectable a tap at this point would reach, or null (nothing there, or swallowed).
    Selectable* tapTarget(Engine& engine, glm::vec2 point);
    // The same two on the last layout, without redoing it.
    Graphic* hitTestLaidOut(glm::vec2 point) const;
    Selectable* tapTargetLaidOut(glm::vec2 point) const;
    // The pointer is over a graphic that catches taps (cameras ignore drags that start there).
    bool pointerOverUI() const { return pointerOverUI_; }

    // Drawing: call with the GL context current; until then (and headless) nothing is drawn.
    // assetsDir holds sprite PNGs; fontDir the DejaVu fonts. Returns false (logged) if it cannot start.
    bool initDrawing(Engine& engine, const std::string& assetsDir,
                     const std::string& fontDir = "/usr/share/fonts/truetype/dejavu");
    void shutdownDrawing();
    bool drawing() const { return drawer_ != nullptr; }
    // What the last drawn frame took: graphics drawn, graphics whose triangles had to be made
    // again, graphics that only moved (their triangles shifted), triangles, draw calls, and the time this thread spent on it (layout, geometry and
    // handing the draws to the GL; the pixels are filled later, on the driver's threads). All zero
    // before the first drawn frame.
    struct DrawStats {
        int graphics = 0, rebuilt = 0, moved = 0, triangles = 0, drawCalls = 0;
        bool kept = false;  // laid over from the picture kept of the frame before, in one call (the
                            // triangles are those the picture holds)
        double cpuMs = 0.0;
    };
    DrawStats drawStats() const;

    // Canvases announce themselves when they wake; ones made before this service are found by one
    // scan at the first layout.
    void addCanvas(class Canvas& canvas);

    // Draw order from the last layout: graphics back to front.
    const std::vector<Graphic*>& drawList() const { return order_; }

private:
    // Read by the world's renderer through a weak handle: it outlives this service harmlessly.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    void handlePointer(Engine& engine);

    void visit(GameObject& go, const UiRect& parentRect, float scale, bool isRoot, std::vector<Graphic*>& out);
    // An object's rect transforms and graphics, in component order, kept while no component comes
    // or goes anywhere (the engine's componentsVersion): the HUD is walked every frame and its
    // objects' components hardly ever change. Whether each is destroyed or enabled is asked anew.
    struct Parts {
        std::vector<RectTransform*> rects;
        std::vector<Graphic*> graphics;
    };
    const Parts& partsOf(GameObject& go);
    std::unordered_map<const GameObject*, Parts> parts_;
    unsigned long partsVersion_ = 0;

    glm::ivec2 screen_{1280, 720};
    std::vector<Graphic*> order_;
    std::vector<std::weak_ptr<Component>> canvases_;
    bool scanned_ = false;
    std::weak_ptr<Component> pressedTarget_;
    bool pointerOverUI_ = false;
    std::unique_ptr<UiDrawer> drawer_;
    double drawCpuMs_ = 0.0;
};

// Taps, through Input, the centre of a visible, interactable button whose onClick is bound to
// <type>.<op> (and to that argument, when given; and to the component on `on`, when given). The tap
// lands on the next frame. Fails, with the reason in whyNot, when there is no such button or
// something drawn above it would catch the tap.
bool pressButton(Engine& engine, const std::string& type, const std::string& op, const std::string* arg,
                 std::string& whyNot, const GameObject* on = nullptr);

}  // namespace mp
