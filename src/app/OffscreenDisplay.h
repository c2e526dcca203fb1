#pragma once
// A window on SDL's offscreen driver opened on demand for a game that runs without one (a headless
// scenario asking for a screenshot): it adds the Renderer, and gives the GL context back in order
// when the engine goes.
#include <string>

#include "engine/core/Service.h"
#include "engine/platform/Window.h"

namespace mp {

class Engine;
class Renderer;
class UISystem;

class OffscreenDisplay : public Service {
public:
    explicit OffscreenDisplay(Engine& engine);
    ~OffscreenDisplay() override;

    // Destroyed before the Renderer (services go in order), so the GL objects are freed first.
    int order() const override { return -200; }

    // Opens the display and adds the Renderer (and the UI's drawing). False, logged, when it cannot.
    bool open(int width, int height, const std::string& assetsDir);
    Renderer* renderer() const { return renderer_; }

private:
    Engine& engine_;
    Window window_;
    Renderer* renderer_ = nullptr;
    UISystem* ui_ = nullptr;  // drawing on this display; it is destroyed after this service
};

}  // namespace mp
