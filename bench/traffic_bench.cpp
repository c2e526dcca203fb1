// Cost of the busiest traffic a level is planned for: 64 traffic cars from the TrafficCar prefab on
// 16 spline loops (four to a loop), each with its body, its look-ahead trigger volume, Traffic,
// StraightTraffic and four turning wheels, and a player body sweeping back and forth across the
// loops so that cars halt for it, halt behind halted cars and drive on. A frame of 1/60 s runs the
// whole engine frame without rendering: updates, scheduled operations and the physics steps.
// Goal: update + physics at most 0.5 ms a frame (mean and median printed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetSceneSource.h"
#include "engine/assets/Assets.h"
#include "app/GameTypes.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/traffic/Traffic.h"
#include "packages/motion/SplineMover.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLoopsPerSide = 4, kCarsPerLoop = 4;
constexpr float kLoopW = 60.0f, kLoopD = 40.0f, kSpacing = 90.0f;
constexpr float kFrame = 1.0f / 60.0f;

struct TrafficScene {
    mp::Engine engine{mp::gameTypes()};
    std::vector<mp::Traffic*> cars;
    mp::GameObject* player = nullptr;
    double t = 0.0;
    long halts = 0;

    TrafficScene() {
        engine.log().setEcho(false);
        engine.emplaceService<mp::PhysicsWorld>();
        engine.setSceneSource(std::make_shared<mp::AssetSceneSource>(mp::gameTypes(), std::string(MP_SOURCE_DIR) + "/assets"));
        auto& ground = engine.createObject("Ground");
        ground.transform().localPosition = {0, -0.5f, 0};
        ground.addComponent<mp::BoxCollider>().size = {2000, 1, 2000};
        for (int lx = 0; lx < kLoopsPerSide; ++lx)
            for (int lz = 0; lz < kLoopsPerSide; ++lz) {
                const glm::vec3 o(lx * kSpacing, 0, lz * kSpacing);
                const std::vector<glm::vec3> loop = {o, o + glm::vec3(kLoopW, 0, 0), o + glm::vec3(kLoopW, 0, kLoopD),
                                                     o + glm::vec3(0, 0, kLoopD)};
                for (int c = 0; c < kCarsPerLoop; ++c) {
                    std::string error;
                    mp::GameObject* car = mp::instantiatePrefab(engine, "TrafficCar", nullptr, error);
                    if (!car) {
                        std::fprintf(stderr, "traffic_bench: %s\n", error.c_str());
                        std::exit(1);
                    }
                    auto* mover = car->getComponent<mp::SplineMover>();
                    mover->points = loop;
                    mover->speed = 8.0f + c;  // faster cars run up behind slower ones and halt
                    mover->startDistance = c * 2.0f * (kLoopW + kLoopD) / kCarsPerLoop;
                    cars.push_back(car->getComponent<mp::Traffic>());
                }
            }
        player = &engine.createObject("PoliceCar");
        player->tag = "Player";
        auto& rb = player->addComponent<mp::Rigidbody>();
        rb.isKinematic = true;
        player->addComponent<mp::BoxCollider>().size = {1.8f, 1.2f, 4.3f};
        engine.frame(kFrame);
    }
    // One frame; the player sweeps along the loops' near sides at 15 m/s, back and forth.
    double frame() {
        t += kFrame;
        const float span = kLoopsPerSide * kSpacing;
        float x = static_cast<float>(std::fmod(t * 15.0, 2.0 * span));
        if (x > span) x = 2.0f * span - x;
        const float z = static_cast<float>(static_cast<int>(t / 20.0) % kLoopsPerSide) * kSpacing;
        player->transform().setPosition({x - 5.0f, 0.8f, z});
        const auto start = Clock::now();
        engine.frame(kFrame);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        for (mp::Traffic* c : cars) halts += c->isStopped ? 1 : 0;
        return ms;
    }
};

void TrafficFrame(benchmark::State& state) {
    TrafficScene scene;
    for (auto _ : state) state.SetIterationTime(scene.frame() / 1000.0);
}
BENCHMARK(TrafficFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3600);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TrafficScene scene;
    std::vector<double> ms;
    for (int i = 0; i < 3600; ++i) ms.push_back(scene.frame());  // one minute of play
    double sum = 0.0;
    for (double m : ms) sum += m;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("traffic: %zu cars on %d loops, %zu frames of 1/60 s; update + physics per frame: mean %.4f ms, "
                "median %.4f ms, 99th percentile %.4f ms (goal: <= 0.5 ms); halted car-frames %ld\n",
                scene.cars.size(), kLoopsPerSide * kLoopsPerSide, ms.size(), sum / ms.size(),
                sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], scene.halts);
    return 0;
}
