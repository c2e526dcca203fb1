#pragma once
// The last pass over the world before the display goes over it. When enabled it smooths the
// world's edges: the world's image is copied into a texture and drawn back through one pass that
// finds luma edges and blends across them, at the world's render scale. Then it copies the world's
// image over the window (Renderer::compositeWorld), so the particles and this pass are drawn at
// the world's scale and against its depth.
// "graphics.fxaa" in the settings: 0 off (the default), 1 the cheap edge filter, 2 the full FXAA.
// On llvmpipe's two threads at 1280x720 the edge filter costs about 10 ms a frame at full scale and
// 2 ms at half, the full FXAA 46 and 9 ms; `--bench` prints it (MP_BENCH_FXAA=1 or 2 for the city).
#include <memory>

#include "engine/core/Service.h"

namespace mp {

class Renderer;

class FxaaPass : public Service {
public:
    static constexpr int kOrder = 40;  // after the particles (30), before the display (50)

    FxaaPass();
    ~FxaaPass() override;

    bool enabled = false;
    // The full FXAA (nine filtered taps) instead of the cheap edge filter (five plain ones): about
    // three times the cost, for a machine with a real GPU ("graphics.fxaa": 2).
    bool full = false;
    int order() const override { return kOrder; }
    void render(Engine& engine) override;
    void applicationQuit(Engine&) override;

    double lastMs() const { return lastMs_; }  // CPU time of the pass's calls (with glFinish in the bench)

private:
    void smooth(Engine& engine, Renderer& renderer);
    struct Gpu;
    std::unique_ptr<Gpu> gpu_;
    double lastMs_ = 0.0;
};

}  // namespace mp
