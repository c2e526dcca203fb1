// Cost of scheduling operations by name and running them: 100,000 per round. Goal: at most 200 ns each.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "support/TestTypes.h"

namespace {

class Ticker : public mp::Component {
public:
    long n = 0;
    void tick() { ++n; }
    static void bind(mp::TypeBuilder<Ticker>& t) { t.op("tick", &Ticker::tick); }
};
void benchTypes(mp::TypeRegistry& t) { t.component<Ticker>("Ticker"); }

void ScheduleAndRun100k(benchmark::State& state) {
    mp::Engine engine(mp::test::typesOf<benchTypes>());
    engine.log().setEcho(false);
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 100; ++i) tickers.push_back(&engine.createObject("T").addComponent<Ticker>());
    engine.frame(1.0f / 60);
    const int kOps = 100000;
    for (auto _ : state) {
        for (int i = 0; i < kOps; ++i) tickers[i % 100]->invoke("tick", 0.001f * (i % 1000));
        // Advance past every delay: the ops run in the schedule phase of these frames.
        for (int f = 0; f < 70; ++f) engine.frame(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * kOps);
    state.counters["ns_per_op"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kOps), benchmark::Counter::kIsRate |
                                                                               benchmark::Counter::kInvert);
}
BENCHMARK(ScheduleAndRun100k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
