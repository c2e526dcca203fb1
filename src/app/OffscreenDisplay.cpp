/*
 * Opens an offscreen window, hands its GL context to a Renderer service and sets up UI drawing on
 * it, then undoes these in reverse order.
 */
#include "app/OffscreenDisplay.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UISystem.h"

namespace mp {

OffscreenDisplay::OffscreenDisplay(Engine& engine) : engine_(engine), window_(engine.log()) {}

OffscreenDisplay::~OffscreenDisplay() {
    // The engine is tearing its services down: use what was found at open(), not a fresh search.
    if (ui_) ui_->shutdownDrawing();
    // The window goes last, since freeing GL objects needs its context.
    if (renderer_) renderer_->releaseContext();
    window_.close();
}

bool OffscreenDisplay::open(int width, int height, const std::string& assetsDir) {
    if (renderer_) return true;
    WindowConfig config;
    config.width = width;
    config.height = height;
    config.offscreen = true;
    config.vsync = false;
    if (!window_.open(config)) return false;
    auto& renderer = engine_.emplaceService<Renderer>(engine_.log(), window_.sdlWindow(), window_.glContext());
    renderer_ = &renderer;
    if (!renderer.ok()) {
        renderer.releaseContext();
        window_.close();
        return false;
    }
    if (auto* ui = engine_.service<UISystem>()) {
        // Asked back from the window, as the drawable need not have the size requested.
        glm::ivec2 size = window_.drawableSize();
        ui->setScreenSize(size.x, size.y);
        // Without UI drawing the display still opens; ui_ stays null and the destructor skips it.
        if (ui->initDrawing(engine_, assetsDir)) ui_ = ui;
    }
    return true;
}

}  // namespace mp
