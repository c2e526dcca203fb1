// What registering every type of the game costs at start-up: registerGameTypes into a fresh registry
// (about a hundred types with their fields and operations), and a lookup by name as scene loading
// does it. Printed per call; the start-up runs the registration once.
#include <benchmark/benchmark.h>

#include "app/GameTypes.h"
#include "engine/reflect/TypeRegistry.h"

namespace {

void RegisterGameTypes(benchmark::State& state) {
    size_t types = 0;
    for (auto _ : state) {
        mp::TypeRegistry registry;
        mp::registerGameTypes(registry);
        types = registry.size();
        benchmark::DoNotOptimize(registry);
    }
    state.counters["types"] = static_cast<double>(types);
}
BENCHMARK(RegisterGameTypes)->Unit(benchmark::kMicrosecond);

void FindByName(benchmark::State& state) {
    const mp::TypeRegistry& registry = mp::gameTypes();
    for (auto _ : state) benchmark::DoNotOptimize(registry.find("GamePlayManager"));
}
BENCHMARK(FindByName)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
