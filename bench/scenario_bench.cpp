// What the scenario runner costs: reading a long script, and one headless frame of the sandbox scene
// (the floor under every `wait` and `frames` in an end-to-end test).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "app/ScenarioCommandTable.h"
#include "app/ScenarioScript.h"
#include "support/SourceTreeOptions.h"

namespace {

void BM_ParseScript(benchmark::State& state) {
    std::string source = "start Sandbox\n";
    for (int i = 0; i < 1000; ++i)
        source += "frames 1\ncall SandboxKeeper.bump\nexpect SandboxRoutine.gameWait 1.0\nexpect log~ \"hit " +
                  std::to_string(i) + "\"  # comment\n";
    for (auto _ : state) {
        mp::ScenarioScript script;
        mp::ScenarioError error;
        bool ok = script.parse(source, mp::ScenarioCommandTable::standard(), error);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * 4001);
    state.SetLabel("lines");
}
BENCHMARK(BM_ParseScript)->Unit(benchmark::kMicrosecond);

void BM_SandboxHeadlessFrame(benchmark::State& state) {
    // One folder per run: two runs at once must not wipe each other's data.
    auto dir = std::filesystem::temp_directory_path() / ("mp-bench-sandbox-" + std::to_string(::getpid()));
    mp::Options o = mp::test::sourceTreeOptions(dir.string());
    o.headless = true;
    {
        mp::GameSession session(o);
        session.engine().log().setEcho(false);
        session.open();
        if (!session.startScene("Sandbox")) {
            state.SkipWithError("the Sandbox scene did not load");
            return;
        }
        for (auto _ : state) session.frame();
        state.SetItemsProcessed(state.iterations());
        state.SetLabel("frames");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SandboxHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
