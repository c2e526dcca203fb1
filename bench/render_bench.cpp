// What a drawn frame costs the renderer for a grid of boxes and rounded boxes, offscreen at
// 1280x720, each frame finished with glFinish. The goal that matters is the whole city of the game's
// --bench mode (60 frames per second on two cores); this one shows how the cost grows with objects.
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "app/GameTypes.h"
#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace {

void DrawBoxes(benchmark::State& state) {
    mp::Engine engine{mp::gameTypes()};
    engine.log().setEcho(false);
    mp::Window window(engine.log());
    mp::WindowConfig config;
    config.offscreen = true;
    if (!window.open(config)) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    auto& renderer = engine.emplaceService<mp::Renderer>(engine.log(), window.sdlWindow(), window.glContext());
    const int n = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(double(n))));
    for (int i = 0; i < n; ++i) {
        auto& go = engine.createObject("Box");
        go.transform().localPosition = {float(i % side) * 3.0f - side * 1.5f, 0.5f, float(i / side) * 3.0f + 5.0f};
        auto& r = go.addComponent<mp::MeshRenderer>();
        r.mesh = i % 2 ? "box" : "roundedBox";
        r.setMaterial(mp::Material::fromColor({0.3f + 0.6f * float(i % 7) / 7.0f, 0.5f, 0.7f, 1.0f}));
    }
    auto& cam = engine.createObject("Camera");
    cam.transform().localPosition = {0, side * 1.2f, -side * 0.5f};
    cam.transform().lookAt({0, 0, side * 1.5f});
    cam.addComponent<mp::Camera>();
    for (int i = 0; i < 5; ++i) engine.frame(1.0f / 60.0f);
    for (auto _ : state) {
        engine.frame(1.0f / 60.0f);
        glFinish();
    }
    state.counters["objects_drawn"] = renderer.stats().objects;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    renderer.releaseContext();
}
BENCHMARK(DrawBoxes)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
