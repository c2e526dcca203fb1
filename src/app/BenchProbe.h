#pragma once
// A do-nothing service placed at a chosen order so the benchmark can stamp the clock just before
// and just after the physics step and the world's drawing.
#include <functional>

#include "engine/core/Service.h"

namespace mp {

class BenchProbe : public Service {
public:
    BenchProbe(int order, std::function<void()> onFixedStep, std::function<void()> onRender)
        : order_(order), onFixedStep_(std::move(onFixedStep)), onRender_(std::move(onRender)) {}
    int order() const override { return order_; }
    void fixedStep(Engine&, float) override {
        if (onFixedStep_) onFixedStep_();
    }
    void render(Engine&) override {
        if (onRender_) onRender_();
    }

private:
    int order_;
    std::function<void()> onFixedStep_, onRender_;
};

}  // namespace mp
