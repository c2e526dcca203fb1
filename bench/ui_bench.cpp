// Per-frame cost of the UI: its layout and tap pass in a gameplay-sized scene; drawing the game's
// own screens in an offscreen window (level 1's HUD while the built-in driver plays, the HUD with
// the pause panel and with the completion panel open, the main menu); and the start-up cost of
// synthesising the game's sounds.
//
// A drawing figure is the time from the finished world to the finished UI of one whole game frame:
// the UI's layout, its geometry, its draw calls and the rasteriser filling its pixels (glFinish on
// both sides). Run it on the 2-core budget: LP_NUM_THREADS=2 taskset -c 0,1 build/bench/ui_bench
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/BenchProbe.h"
#include "app/GameSession.h"
#include "app/WindowRunner.h"
#include "engine/audio/AudioClips.h"
#include "app/GameTypes.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UISystem.h"
#include "game/bot/BotDriver.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "support/SourceTreeOptions.h"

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

// The game in an offscreen 1280x720 window, made once for all the drawing benchmarks.
class LiveGame {
public:
    static LiveGame& get() {
        if (!instance_) instance_.reset(new LiveGame());
        return *instance_;
    }
    static void close() { instance_.reset(); }
    ~LiveGame() {
        session_->quit();
        window_.reset();
        session_.reset();
        std::filesystem::remove_all(dir_);
    }

    bool ok() const { return ok_; }
    Engine& engine() { return session_->engine(); }
    void step() { window_->step(GameSession::kFrameSeconds); }
    // One whole frame; returns the UI's share of it in seconds.
    double uiSecondsOfFrame() {
        step();
        return ui_;
    }
    // The CPU time the UI's share of the last frame took: on every thread (the rasteriser's too),
    // and on this one (layout, geometry, the GL calls).
    double uiCpuSeconds() const { return uiCpu_; }
    double uiThreadSeconds() const { return uiThread_; }
    void forget() { scene_.clear(); }
    GamePlayManager* gameplay() { return engine().findObjectOfType<GamePlayManager>(); }

    // Level 1 with the built-in driver at the wheel after its introduction.
    bool driving() {
        if (scene_ == "driving") return true;
        GameConstants::activeLevel = 1;
        if (!session_->startScene("GamePlay")) return false;
        for (int i = 0; i < 240; ++i) step();
        BotDriver::of(engine()).begin(engine(), BotDriver::kForever);
        for (int i = 0; i < 30; ++i) step();
        scene_ = "driving";
        return gameplay() != nullptr;
    }
    bool scene(const std::string& name) {
        if (scene_ == name) return true;
        if (!session_->startScene(name)) return false;
        for (int i = 0; i < 90; ++i) step();
        scene_ = name;
        return true;
    }

private:
    using Clock = std::chrono::steady_clock;
    LiveGame() : dir_(std::filesystem::temp_directory_path() / "mp-bench-ui") {
        Options o = test::sourceTreeOptions(dir_.string());
        o.offscreen = true;
        o.width = 1280;
        o.height = 720;
        session_ = std::make_unique<GameSession>(o);
        session_->open();
        engine().log().setEcho(false);
        window_ = std::make_unique<WindowRunner>(*session_);
        if (!window_->open() || !window_->renderer()) return;
        engine().emplaceService<BenchProbe>(Renderer::kOverlayOrder - 1, nullptr, [this] {
            glFinish();
            start_ = Clock::now();
            cpuStart_ = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            threadStart_ = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        });
        engine().emplaceService<BenchProbe>(Renderer::kOverlayOrder + 1, nullptr, [this] {
            glFinish();
            ui_ = std::chrono::duration<double>(Clock::now() - start_).count();
            uiCpu_ = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart_;
            uiThread_ = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart_;
        });
        ok_ = true;
    }

    static double cpuSeconds(clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
    }

    static inline std::unique_ptr<LiveGame> instance_;
    std::filesystem::path dir_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<WindowRunner> window_;
    bool ok_ = false;
    std::string scene_;
    Clock::time_point start_;
    double ui_ = 0.0, uiCpu_ = 0.0, uiThread_ = 0.0, cpuStart_ = 0.0, threadStart_ = 0.0;
};

enum class Screen { Hud, PausePanel, CompletePanel, MainMenu, LevelSelection };

void BM_UiDraw(benchmark::State& state, Screen screen) {
    LiveGame& game = LiveGame::get();
    if (!game.ok()) {
        state.SkipWithError("no offscreen GL window");
        return;
    }
    bool ready = false;
    if (screen == Screen::MainMenu) ready = game.scene("MainMenu");
    else if (screen == Screen::LevelSelection) ready = game.scene("LevelSelection");
    else ready = game.driving();
    if (!ready) {
        state.SkipWithError("the scene did not load");
        return;
    }
    GamePlayManager* gpm = screen == Screen::MainMenu || screen == Screen::LevelSelection ? nullptr : game.gameplay();
    if (screen == Screen::PausePanel) gpm->pauseGame();
    if (screen == Screen::CompletePanel) {
        game.forget();  // the level ends: the next benchmark that needs it starts it again
        gpm->LevelComplete();
    }
    for (int i = 0; i < 10; ++i) game.step();
    double cpu = 0.0, thread = 0.0;
    std::vector<double> walls;
    for (auto _ : state) {
        walls.push_back(game.uiSecondsOfFrame());
        state.SetIterationTime(walls.back());
        cpu += game.uiCpuSeconds();
        thread += game.uiThreadSeconds();
    }
    if (screen == Screen::PausePanel) gpm->resumeGame();
    const UISystem::DrawStats stats = game.engine().service<UISystem>()->drawStats();
    state.counters["graphics"] = stats.graphics;
    state.counters["rebuilt"] = stats.rebuilt;  // in the last frame
    state.counters["moved"] = stats.moved;
    state.counters["triangles"] = stats.triangles;
    state.counters["draw_calls"] = stats.drawCalls;
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // The time column is the mean wall time; on a shared machine the median and the fastest frame
    // say more. The others are CPU time, on every thread and on the game's own.
    std::sort(walls.begin(), walls.end());
    if (!walls.empty()) {
        state.counters["median_ms"] = 1000.0 * walls[walls.size() / 2];
        state.counters["min_ms"] = 1000.0 * walls.front();
    }
    state.counters["cpu_ms"] = 1000.0 * cpu / frames;
    state.counters["main_ms"] = 1000.0 * thread / frames;
}
BENCHMARK_CAPTURE(BM_UiDraw, hud_driving, Screen::Hud)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UiDraw, pause_panel, Screen::PausePanel)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UiDraw, complete_panel, Screen::CompletePanel)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UiDraw, main_menu, Screen::MainMenu)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UiDraw, level_selection, Screen::LevelSelection)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SynthesiseClips(benchmark::State& state) {
    for (auto _ : state) {
        AudioClips clips(44100);
        benchmark::DoNotOptimize(&clips);
    }
}
BENCHMARK(BM_SynthesiseClips)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    LiveGame::close();  // the window and its GL context go before the program's statics
    benchmark::Shutdown();
    return 0;
}
