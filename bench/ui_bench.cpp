// Per-frame cost of the UI's layout and tap pass in a gameplay-sized scene, and the start-up cost
// of synthesising the game's sounds.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioClips.h"
#include "app/GameTypes.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace mp;

namespace {

// Stands in for the world's behaviours, which the UI must look past to find its canvases.
class Prop : public Component {};

// `worldObjects` plain objects beside one canvas of 8 panels of 12 elements, two panels shown.
void buildScene(Engine& e, int worldObjects) {
    for (int i = 0; i < worldObjects; ++i) e.createObject("Block" + std::to_string(i)).addComponent<Prop>();
    GameObject& canvas = e.createObject("Canvas");
    canvas.addComponent<Canvas>();
    for (int p = 0; p < 8; ++p) {
        GameObject& panel = e.createObject("Panel" + std::to_string(p), &canvas);
        auto& rt = panel.addComponent<RectTransform>();
        rt.anchorMin = {0, 0, 0};
        rt.anchorMax = {1, 1, 0};
        rt.sizeDelta = {0, 0, 0};
        panel.addComponent<Image>();
        for (int i = 0; i < 12; ++i) {
            GameObject& el = e.createObject("El" + std::to_string(i), &panel);
            auto& r = el.addComponent<RectTransform>();
            r.anchoredPosition = {float(i * 40 - 240), float(p * 20), 0};
            el.addComponent<Image>();
            if (i % 2) el.addComponent<Button>();
            else el.addComponent<Text>().text = "Label";
        }
        panel.setActive(p < 2);
    }
}

void BM_UiFrame(benchmark::State& state) {
    Engine e(gameTypes());
    e.log().setEcho(false);
    Input& input = e.emplaceService<Input>();
    UISystem& ui = e.emplaceService<UISystem>();
    buildScene(e, int(state.range(0)));
    input.mouseMove({640, 360}, {0, 0});
    for (auto _ : state) {
        ui.beginFrame(e);
        benchmark::DoNotOptimize(ui.drawList().data());
    }
    state.counters["graphics"] = double(ui.drawList().size());
}
BENCHMARK(BM_UiFrame)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseClips(benchmark::State& state) {
    for (auto _ : state) {
        AudioClips clips(44100);
        benchmark::DoNotOptimize(&clips);
    }
}
BENCHMARK(BM_SynthesiseClips)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
