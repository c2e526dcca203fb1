// How long each hostile input takes to be refused, and that the checks stay linear: the time
// bounds of tests/app/HostileInputs_test.cpp are shown here, never timed in a test.
// Goals: every refusal well under a second; the duplicate-key check grows as O(n).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/ScenarioCommandTable.h"
#include "app/ScenarioScript.h"
#include "app/GameTypes.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/store/Settings.h"
#include "engine/store/Store.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "support/FaultyVfs.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read as soon as this returns. Parent folders are made first because ofstream does not create
// them.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The process id keeps two simultaneous runs apart; clearing the folder drops what an earlier run
// with the same id left.
fs::path scratch(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("mp-hostile-bench-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Names repeat after keys / 2, so 4 keys come out as k0, k1, k0, k1: the whole first half is
// unique, and a check has to remember it before it meets a duplicate. keys must not be 1, which
// would make the modulo divide by zero.
std::string keysScene(int keys) {
    std::string text = R"({"objects": [{"name": "Keys")";
    for (int i = 0; i < keys; ++i) text += ", \"k" + std::to_string(i % (keys / 2)) + "\": 0";
    return text + "}]}";
}

void refuse(benchmark::State& state, const fs::path& assets, const std::string& scene) {
    for (auto _ : state) {
        mp::AssetSceneSource source(mp::gameTypes(), assets.string());
        std::string error;
        auto prepared = source.prepare(scene, error);
        // A refusal needs both no result and a message; if either is missing the run is marked as
        // failed.
        if (prepared || error.empty()) state.SkipWithError("the scene was not refused");
        benchmark::DoNotOptimize(error);
    }
}

// Eight small files, each level but the last naming the next one ten times. Expanded in full they
// would be 1 + 10 + ... + 10^7 = 11,111,111 objects, so a quick refusal has to come before the
// expansion is done.
void NestedPrefabs10Wide8Deep(benchmark::State& state) {
    const fs::path assets = scratch("nest");
    for (int level = 1; level <= 8; ++level) {
        std::string children;
        if (level < 8)
            for (int i = 0; i < 10; ++i)
                children += std::string(i ? "," : "") + R"({"prefab": "P)" + std::to_string(level + 1) + "\"}";
        write(assets / "prefabs" / ("P" + std::to_string(level) + ".json"),
              R"({"name": "P)" + std::to_string(level) + R"(", "children": [)" + children + "]}");
    }
    write(assets / "scenes/Nest.json", R"({"objects": [{"prefab": "P1"}]})");
    refuse(state, assets, "Nest");
    fs::remove_all(assets);
}
BENCHMARK(NestedPrefabs10Wide8Deep)->Unit(benchmark::kMillisecond);

// Keys written twice in one object; 50,000 keys is a 1 MB file.
void DuplicateKeys(benchmark::State& state) {
    const fs::path assets = scratch("keys");
    write(assets / "scenes/Keys.json", keysScene(static_cast<int>(state.range(0))));
    refuse(state, assets, "Keys");
    state.SetComplexityN(state.range(0));
    fs::remove_all(assets);
}
// The sizes run are 3125, 4096, 16384 and 50000: the two ends plus the powers of 4 between them.
// The O(n) fit uses the N set in each run.
BENCHMARK(DuplicateKeys)->RangeMultiplier(4)->Range(3125, 50000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void DeviceAsSettings(benchmark::State& state) {
    mp::Log log;
    log.setEcho(false);
    for (auto _ : state) {
        mp::Settings settings(log);
        // /dev/zero has no end, so a load that read until end of file would never return.
        benchmark::DoNotOptimize(settings.load("/dev/zero"));
        log.clear();
    }
}
BENCHMARK(DeviceAsSettings)->Unit(benchmark::kMicrosecond);

void DirectoryAsScenario(benchmark::State& state) {
    const fs::path dir = scratch("scenario");
    for (auto _ : state) {
        mp::ScenarioScript script;
        mp::ScenarioError error;
        benchmark::DoNotOptimize(script.load(dir.string(), mp::ScenarioCommandTable::standard(), error));
    }
    fs::remove_all(dir);
}
BENCHMARK(DirectoryAsScenario)->Unit(benchmark::kMicrosecond);

// Opening a store with saved progress on a read-only folder or a full disk, then a failed flush.
void StoreOnBadMedia(benchmark::State& state) {
    const fs::path dir = scratch("store");
    const std::string path = (dir / "store.db").string();
    mp::Log log;
    log.setEcho(false);
    {
        // Saved and closed before the faults are switched on, so there is progress to read
        // afterwards.
        mp::Store s(log);
        s.open(path);
        s.setInt("unlockedLevels", 5);
        s.flush();
    }
    mp::test::FaultyVfs vfs(dir.string());
    const auto mode = state.range(0) ? mp::test::FaultyVfs::Mode::Full : mp::test::FaultyVfs::Mode::ReadOnly;
    for (auto _ : state) {
        vfs.set(mode);
        mp::Store s(log);
        s.open(path);
        // The fallback is 1, so 5 can only come from the file. From the second iteration on it
        // also shows that the 6 flushed before was not stored.
        if (s.getInt("unlockedLevels", 1) != 5) state.SkipWithError("progress not read");
        s.setInt("unlockedLevels", 6);
        benchmark::DoNotOptimize(s.flush());
        log.clear();
    }
    state.SetLabel(state.range(0) ? "full disk" : "read-only folder");
    vfs.set(mp::test::FaultyVfs::Mode::Healthy);
    fs::remove_all(dir);
}
BENCHMARK(StoreOnBadMedia)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void DamagedAnalyticsFile(benchmark::State& state) {
    const fs::path dir = scratch("analytics");
    mp::Log log;
    log.setEcho(false);
    for (auto _ : state) {
        state.PauseTiming();
        // Opening may change or add files, so the folder is emptied and the same damaged 64 KB
        // file is written again, outside the timing.
        for (auto& f : fs::directory_iterator(dir)) fs::remove_all(f.path());
        write(dir / mp::AnalyticsSdk::kFileName, std::string(64 << 10, 'x'));
        state.ResumeTiming();
        // sdk is destroyed at the end of the iteration, so closing it is timed along with opening
        // it.
        mp::AnalyticsSdk sdk(log, dir.string());
        benchmark::DoNotOptimize(sdk.isPersistent());
        log.clear();
    }
    fs::remove_all(dir);
}
BENCHMARK(DamagedAnalyticsFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
