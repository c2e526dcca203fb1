#pragma once
// The last pass over the world before the display goes over it. It smooths the world's edges when
// enabled: the world's image is copied into a texture and drawn back through one fast approximate
// anti-aliasing pass (luma edges, one blend along them), at the world's render scale. Then it
// stretches a world drawn below a render scale of 1 over the window (Renderer::resolveWorld), so
// the particles and this pass are drawn at the world's scale and against its depth.
// Its texture taps are what a software rasteriser is slowest at, so the game runs it only where
// "graphics.fxaa" is 1 in the settings; `--bench` prints its cost (MP_BENCH_FXAA=1 for the city).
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
