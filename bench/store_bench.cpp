// Cost of the persistent store: a flush is a durable commit (one fsync of the write-ahead log),
// which the game pays on level completion and on the privacy and rate answers; reads come from
// memory and are paid every time a menu draws its locks. Goal: a flush well under a frame (16 ms)
// and a read under 100 ns.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace {

struct ScratchStore {
    std::string dir;
    mp::Log log;
    ScratchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mp-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
        log.setEcho(false);
    }
    // Only a folder made here is removed: never a shared one such as /tmp itself.
    ~ScratchStore() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    // False, with the benchmark skipped, when no scratch folder could be made.
    bool ready(benchmark::State& state) const {
        if (dir.empty()) state.SkipWithError("no scratch folder for the store");
        return !dir.empty();
    }
    std::string path() const { return dir + "/store.db"; }
};

void FlushOneKey(benchmark::State& state) {
    ScratchStore scratch;
    if (!scratch.ready(state)) return;
    mp::Store store(scratch.log);
    store.open(scratch.path());
    int n = 0;
    for (auto _ : state) {
        store.setInt("unlockedLevels", ++n);
        benchmark::DoNotOptimize(store.flush());
    }
}
BENCHMARK(FlushOneKey)->Unit(benchmark::kMicrosecond)->UseRealTime();  // the fsync is wall time

void FlushEveryGameKey(benchmark::State& state) {
    ScratchStore scratch;
    if (!scratch.ready(state)) return;
    mp::Store store(scratch.log);
    store.open(scratch.path());
    const char* keys[] = {"unlockedLevels", "rateUs", "car1", "car2", "car3", "privacy"};
    int n = 0;
    for (auto _ : state) {
        ++n;
        for (const char* k : keys) store.setInt(k, n);
        benchmark::DoNotOptimize(store.flush());
    }
}
BENCHMARK(FlushEveryGameKey)->Unit(benchmark::kMicrosecond)->UseRealTime();

void ReadCached(benchmark::State& state) {
    ScratchStore scratch;
    if (!scratch.ready(state)) return;
    mp::Store store(scratch.log);
    store.open(scratch.path());
    for (int i = 0; i < 50; ++i) store.setInt("key" + std::to_string(i), i);
    store.setInt("unlockedLevels", 3);
    store.flush();
    const std::string key = "unlockedLevels";
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt(key, 1));
}
BENCHMARK(ReadCached);

// Start-up: open with the integrity check and load of a store holding 100 keys.
void OpenAndLoad(benchmark::State& state) {
    ScratchStore scratch;
    if (!scratch.ready(state)) return;
    {
        mp::Store store(scratch.log);
        store.open(scratch.path());
        for (int i = 0; i < 100; ++i) store.setInt("key" + std::to_string(i), i);
    }
    for (auto _ : state) {
        mp::Store store(scratch.log);
        benchmark::DoNotOptimize(store.open(scratch.path()));
    }
}
BENCHMARK(OpenAndLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
