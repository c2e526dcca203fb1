#pragma once
// Smooths the world's edges after it is drawn, before the display goes over it: the finished
// frame is copied into a texture and drawn back through one fast approximate anti-aliasing pass
// (luma edges, one blend along them). Its texture taps are what a software rasteriser is slowest
// at: on llvmpipe at 1280x720 on 2 cores it costs about 65 ms a frame, far over the budget, so the
// game runs it only where "graphics.fxaa" is 1 in the settings (a machine with a real GPU);
// `MP_BENCH_FXAA=1 metro-patrol --bench` prints its cost.
#include <memory>

#include "engine/core/Service.h"

namespace mp {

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
    struct Gpu;
    std::unique_ptr<Gpu> gpu_;
    double lastMs_ = 0.0;
};

}  // namespace mp
