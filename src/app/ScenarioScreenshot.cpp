#include "app/ScenarioScreenshot.h"

#include "app/GameSession.h"
#include "app/OffscreenDisplay.h"
#include "app/ScenarioCommandTable.h"
#include "app/ScenarioContext.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UISystem.h"

namespace mp {

std::string ScenarioScreenshot::take(GameSession& session, const std::string& path, bool redraw) {
    Engine& engine = session.engine();
    Renderer* renderer = engine.service<Renderer>();
    if (!renderer) {
        auto& display = engine.emplaceService<OffscreenDisplay>(engine);
        const Options& o = session.options();
        if (!display.open(o.width, o.height, o.assetsDir)) return "no display could be opened for the screenshot";
        renderer = display.renderer();
    }
    if (redraw || !renderer->frameReady()) {
        // Nothing drawn since the last frame was shown (or ever), or the game changed since: draw
        // it as it stands now.
        renderer->render(engine);
        renderer->compositeWorld();  // the world's image over the window, as the edge pass does in a frame
        if (auto* ui = engine.service<UISystem>()) ui->render(engine);
    }
    if (!renderer->screenshot(path)) return "the screenshot " + path + " could not be written";
    return {};
}

namespace {
std::string checkScreenshot(const ScenarioLine& line) {
    const std::string& path = line.arg(0);
    if (path.size() < 5 || path.substr(path.size() - 4) != ".png") return "'" + path + "' is not a .png file name";
    return {};
}
std::string runScreenshot(ScenarioContext& ctx, const ScenarioLine& line) {
    return ScenarioScreenshot::take(ctx.session(), line.arg(0), ctx.changedSinceFrame());
}
}  // namespace

void ScenarioScreenshot::addCommand(ScenarioCommandTable& table) {
    table.add({"screenshot", 1, 1, checkScreenshot, runScreenshot});
}

}  // namespace mp
