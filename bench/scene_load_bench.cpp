// Cost of reading, checking and creating a 5,000-object scene (a few components on each object,
// references between them, prefab instances). Goal: prepare + instantiate at most 50 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "support/TestTypes.h"

namespace {

// Carries one field of each plain kind, so loading has a float, an int, a vector and a string to
// convert. Every Item and every Car root has one, which makes it the component that `mover` and
// `onHit` can point at.
class BenchMover : public mp::Component {
public:
    float speed = 0;
    int lane = 0;
    glm::vec3 offset{0};
    std::string label;
    // Empty, because it only has to exist as the operation that the `onHit` entries name.
    void hit() {}
    // These strings are the keys and the operation name that Fixture writes into its JSON; rename
    // one here and the generated files must follow.
    static void bind(mp::TypeBuilder<BenchMover>& t) {
        t.field("speed", &BenchMover::speed);
        t.field("lane", &BenchMover::lane);
        t.field("offset", &BenchMover::offset);
        t.field("label", &BenchMover::label);
        t.op("hit", &BenchMover::hit);
    }
};

// The reference-heavy component: one object, one component, a list of objects and a list of
// actions, all written as paths in the JSON. The scene uses paths from the root ("/Block1/Item4"),
// the prefab uses paths relative to its own object ("./Body", or "." for itself).
class BenchLink : public mp::Component {
public:
    mp::ObjectRef target;
    mp::Ref<BenchMover> mover;
    std::vector<mp::ObjectRef> route;
    mp::ActionList onHit;
    static void bind(mp::TypeBuilder<BenchLink>& t) {
        t.field("target", &BenchLink::target);
        t.field("mover", &BenchLink::mover);
        t.field("route", &BenchLink::route);
        t.field("onHit", &BenchLink::onHit);
    }
};

class BenchTint : public mp::Component {
public:
    glm::vec4 colour{1};
    bool lit = false;
    static void bind(mp::TypeBuilder<BenchTint>& t) {
        t.field("colour", &BenchTint::colour);
        t.field("lit", &BenchTint::lit);
    }
};

// The registered names must equal the "type" strings in the generated JSON.
void registerBenchTypes(mp::TypeRegistry& t) {
    t.component<BenchMover>("BenchMover");
    t.component<BenchLink>("BenchLink");
    t.component<BenchTint>("BenchTint");
}
const mp::TypeRegistry& benchTypes() { return mp::test::typesOf<registerBenchTypes>(); }

// 40 blocks of 100 plain objects (4,000), a group, and 250 instances of a 4-object prefab (1,000).
struct Fixture {
    std::filesystem::path dir;
    // Counted while the scene is written: 40 blocks + 40 * 99 items + 1 group + 250 * 4 prefab
    // objects = 5001.
    int objects = 0;
    Fixture() {
        // The process id keeps two runs at once from writing to, or deleting, each other's files.
        dir = std::filesystem::temp_directory_path() / ("mp_scene_bench_" + std::to_string(getpid()));
        // Both folders have to exist before the streams below open, since ofstream creates no
        // directories.
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "prefabs");
        std::ofstream(dir / "prefabs" / "Car.json") << R"({ "name": "Car", "components": [
  { "type": "BenchMover", "speed": 12.5, "lane": 2, "offset": [0, 0.5, 1], "label": "car" },
  { "type": "BenchLink", "target": "./Body", "mover": ".", "route": ["./WheelL", "./WheelR"],
    "onHit": [ { "target": ".", "type": "BenchMover", "op": "hit" } ] } ],
  "children": [ { "name": "Body", "components": [ { "type": "BenchTint", "colour": [1, 0, 0] } ] },
                { "name": "WheelL", "position": [-1, 0, 0] }, { "name": "WheelR", "position": [1, 0, 0] } ] })";
        std::ofstream out(dir / "scenes" / "Big.json");
        out << "{ \"objects\": [\n";
        for (int b = 0; b < 40; ++b) {
            // The comma goes before every entry but the first, as JSON allows none after the last.
            out << (b ? ",\n" : "") << "{ \"name\": \"Block" << b << "\", \"position\": [" << b * 10
                << ", 0, 0], \"children\": [\n";
            ++objects;
            for (int i = 0; i < 99; ++i) {
                ++objects;
                // Values vary with the index but stay in range: Item52 gets rotation 52 * 7 = 364
                // % 360 = 4, speed 26 and lane 1.
                out << (i ? ",\n" : "") << "{ \"name\": \"Item" << i << "\", \"position\": [" << i << ", 0, " << b
                    << "], \"rotation\": [0, " << (i * 7) % 360 << ", 0], \"components\": [ "
                    << "{ \"type\": \"BenchMover\", \"speed\": " << i * 0.5 << ", \"lane\": " << i % 3
                    << ", \"label\": \"item\" }, { \"type\": \"BenchTint\", \"colour\": [0.2, 0.4, 0.6, 1], "
                       "\"lit\": true }";
                // Items 0, 4, ..., 96 get a link: 25 per block, 1,000 in all. Block 3's Item4
                // targets /Block4/Item4, which comes later in the file, and its mover is its
                // neighbour /Block3/Item5. Block 39 wraps round to Block0, so every path names an
                // object that exists.
                if (i % 4 == 0) {
                    int other = (b + 1) % 40;
                    out << ", { \"type\": \"BenchLink\", \"target\": \"/Block" << other << "/Item" << i
                        << "\", \"mover\": \"/Block" << b << "/Item" << (i + 1) % 99 << "\", \"route\": [\"/Block" << b
                        << "\", \"/Block" << other << "\"], \"onHit\": [ { \"target\": \"/Block" << other << "/Item"
                        << i << "\", \"type\": \"BenchMover\", \"op\": \"hit\" } ] }";
                }
                out << " ] }";
            }
            out << "] }";
        }
        out << ",\n{ \"name\": \"Traffic\", \"children\": [\n";
        ++objects;
        for (int i = 0; i < 250; ++i) {
            // Cars 0, 10, ..., 240 also list a BenchMover of their own, a type the prefab's root
            // already has, so 25 of the 250 instances carry component data besides name and
            // position.
            out << (i ? ",\n" : "") << "{ \"prefab\": \"Car\", \"name\": \"Car" << i << "\", \"position\": [" << i
                << ", 0, 5]" << (i % 10 == 0 ? ", \"components\": [ { \"type\": \"BenchMover\", \"speed\": 30 } ]" : "")
                << " }";
            // The Car root with its Body, WheelL and WheelR.
            objects += 4;
        }
        out << "] } ] }\n";
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

// Built on first use and shared by all the benchmarks, so the files are written once, outside the
// timed loops, and removed when the static is destroyed at exit.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void PrepareAndInstantiate5000(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<mp::Engine>(benchTypes());
        engine->log().setEcho(false);
        // A new source each time, so nothing held by an earlier one can shorten the load.
        engine->setSceneSource(std::make_shared<mp::AssetSceneSource>(benchTypes(), f.dir.string()));
        state.ResumeTiming();
        if (!engine->loadSceneNow("Big")) {
            // The newest log line serves as the error text.
            state.SkipWithError(engine->log().lines().back().text.c_str());
            break;
        }
        state.PauseTiming();
        engine.reset();
        // The timer must be running again before the next iteration pauses it.
        state.ResumeTiming();
    }
    state.counters["objects"] = f.objects;
}
// At the goal of 50 ms, one second of measured time is about 20 loads.
BENCHMARK(PrepareAndInstantiate5000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void PrepareOnly5000(benchmark::State& state) {
    Fixture& f = fixture();
    mp::AssetSceneSource source(benchTypes(), f.dir.string());
    for (auto _ : state) {
        std::string error;
        // The scene is released at the end of the loop body with the timer still running, so
        // freeing it is part of the figure.
        auto scene = source.prepare("Big", error);
        if (!scene) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(PrepareOnly5000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void InstantiateOnly5000(benchmark::State& state) {
    Fixture& f = fixture();
    mp::AssetSceneSource source(benchTypes(), f.dir.string());
    std::string error;
    // Prepared once, before the loop; each iteration then instantiates the same scene into a fresh
    // engine, which needs no scene source of its own.
    auto scene = source.prepare("Big", error);
    if (!scene) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<mp::Engine>(benchTypes());
        engine->log().setEcho(false);
        state.ResumeTiming();
        engine->beginBatch();
        scene->instantiate(*engine);
        engine->endBatch();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(InstantiateOnly5000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void SpawnPrefab(benchmark::State& state) {
    Fixture& f = fixture();
    mp::Engine engine(benchTypes());
    engine.log().setEcho(false);
    engine.setSceneSource(std::make_shared<mp::AssetSceneSource>(benchTypes(), f.dir.string()));
    std::string error;
    for (auto _ : state) {
        mp::GameObject* car = mp::instantiatePrefab(engine, "Car", nullptr, error);
        if (!car) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        // Without this the engine would gain four objects per iteration, and later spawns would
        // run in an ever larger world. The removal and the zero-length frame after it are not
        // timed.
        engine.destroy(*car);
        engine.frame(0.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(SpawnPrefab)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
