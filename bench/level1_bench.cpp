// What level 1 costs while it is played: one headless frame of the gameplay scene with the built-in
// driver chasing the robber car (physics, the car, the arrows, the cameras, the destination point),
// and one decision of the driver's car pilot.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "engine/assets/Assets.h"
#include "game/bot/BotDriver.h"
#include "game/bot/CarPilot.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/LevelManager.h"
#include "game/missions/DestinationPoint.h"
#include "game/state/GameConstants.h"
#include "support/SourceTreeOptions.h"

namespace {

// Puts level 1's content in when the scene file does not place it itself.
void ensureLevel1(mp::Engine& e) {
    if (e.findByPath("/GamePlay/Levels/Level1/Content")) return;
    auto* m = e.findObjectOfType<mp::GamePlayManager>(true);
    std::string error;
    mp::GameObject* c = mp::instantiatePrefab(e, "CityLevel1", e.findByPath("/GamePlay/Levels/Level1"), error);
    if (!m || !c) return;
    c->name = "Content";
    mp::LevelManager& lm = *m->lm.get();
    lm.level1CutScene = e.findByPath("/GamePlay/Levels/Level1/Content/CutScene");
    lm.level1Car = e.findByPath("/GamePlay/Levels/Level1/Content/RobberCar");
    lm.level1Car->getComponent<mp::DestinationPoint>()->gpm = m;
}

void BM_Level1ChaseFrame(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "mp-bench-level1";
    mp::Options o = mp::test::sourceTreeOptions(dir.string());
    o.headless = true;
    {
        mp::GameSession session(o);
        session.engine().log().setEcho(false);
        session.open();
        mp::Engine& e = session.engine();
        auto restart = [&] {
            mp::GameConstants::activeLevel = 1;
            if (!session.startScene("GamePlay")) return false;
            ensureLevel1(e);
            for (int i = 0; i < 300; ++i) session.frame();  // the introduction
            mp::BotDriver::of(e).begin(e, mp::BotDriver::kForever);
            return true;
        };
        if (!restart()) {
            state.SkipWithError("the GamePlay scene did not load");
            return;
        }
        long attempts = 1;
        for (auto _ : state) {
            session.frame();
            if (mp::BotDriver::of(e).finished(e)) {
                state.PauseTiming();
                restart();
                ++attempts;
                state.ResumeTiming();
            }
        }
        e.log().clear();
        state.SetItemsProcessed(state.iterations());
        state.SetLabel("frames, " + std::to_string(attempts) + " attempts");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Level1ChaseFrame)->Unit(benchmark::kMicrosecond);

void BM_CarPilotDecision(benchmark::State& state) {
    mp::CarPilot pilot;
    mp::CarPilot::View v;
    v.speed = 40.0f;
    v.target = {30.0f, 0.0f, 60.0f};
    v.targetVelocity = {9.0f, 0.0f, 0.0f};
    float x = 0.0f;
    for (auto _ : state) {
        v.position.x = x;
        x = x > 20.0f ? 0.0f : x + 0.01f;
        benchmark::DoNotOptimize(pilot.drive(v, 1.0f / 60.0f));
    }
}
BENCHMARK(BM_CarPilotDecision);

}  // namespace

BENCHMARK_MAIN();
