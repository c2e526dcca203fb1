// Effects and sound, measured on the CPU side (the drawing is one batch; `--bench` prints the frame
// with it). Budgets: stepping and building the quads of a full pool (4,096 particles) stays under
// 1 ms; a busy scene (an explosion burning, two skidding wheels, lamp glows) under 0.2 ms; mixing a
// device block of 1,024 frames with twelve voices under 0.2 ms; synthesising every clip under 30 ms;
// the skid marks' full ring (1,024 segments, two long trails) stepped and built under 0.1 ms, and
// two wheels laying marks for a frame under 2 us.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioMixer.h"
#include "engine/render/ParticleEffects.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkidMarks.h"

using namespace mp;

namespace {

void BM_ParticlePool(benchmark::State& state) {
    ParticleSystem ps;
    ParticleBurst b;
    b.count = int(state.range(0));
    b.life = 1e6f;
    ps.emit(b);
    for (auto _ : state) {
        ps.step(1.0f / 60.0f);
        benchmark::DoNotOptimize(ps.buildQuads({1, 0, 0}, {0, 1, 0}));
    }
    state.counters["particles"] = ps.live();
}
BENCHMARK(BM_ParticlePool)->Arg(256)->Arg(1024)->Arg(ParticleSystem::kCapacity)->Unit(benchmark::kMicrosecond);

// A frame of the busiest moment: a burning wreck, a car skidding past, four lamp glows; the
// explosion goes off once a second.
void BM_BusyEffects(benchmark::State& state) {
    ParticleSystem ps;
    int frame = 0;
    for (auto _ : state) {
        if (frame % 60 == 0)
            for (const auto& b : ParticleEffects::make("explosion", glm::vec3(0.0f))) ps.emit(b);
        for (const char* flow : {"fire", "smoke", "tyreSmoke", "tyreSmoke"})
            if (frame % (60 / (ParticleEffects::budget(flow) / 2 + 1) + 1) == 0)
                for (const auto& b : ParticleEffects::make(flow, glm::vec3(2, 0, 0))) ps.emit(b);
        for (int g = 0; g < 4; ++g) ps.glow(glm::vec3(float(g), 1, 0), 1.5f, glm::vec3(1, 0, 0));
        ps.step(1.0f / 60.0f);
        benchmark::DoNotOptimize(ps.buildQuads({1, 0, 0}, {0, 1, 0}));
        ++frame;
    }
    state.counters["particles"] = ps.live();
}
BENCHMARK(BM_BusyEffects)->Unit(benchmark::kMicrosecond);

// The skid marks at their budget: a full ring of segments, every one of them drawn.
void BM_SkidMarksFullRing(benchmark::State& state) {
    SkidMarks marks;
    marks.hold = 1e6f;
    for (int i = 0; marks.segments() < SkidMarks::kCapacity; ++i)
        for (int w = 0; w < 2; ++w) marks.lay(&marks, w, glm::vec3(float(w) * 1.6f, 0.0f, 0.3f * float(i)), 0.26f);
    for (auto _ : state) {
        marks.step(1.0f / 60.0f);
        benchmark::DoNotOptimize(marks.buildQuads());
    }
    state.counters["segments"] = marks.segments();
}
BENCHMARK(BM_SkidMarksFullRing)->Unit(benchmark::kMicrosecond);

// A car braking hard at 20 m/s: each frame both rear wheels lay a point 0.33 m on.
void BM_SkidMarksLay(benchmark::State& state) {
    SkidMarks marks;
    float z = 0.0f;
    for (auto _ : state) {
        z += 20.0f / 60.0f;
        if (z > 200.0f) {
            z = 0.0f;
            for (int w = 0; w < 2; ++w) marks.lift(&marks, w);
        }
        for (int w = 0; w < 2; ++w) marks.lay(&marks, w, glm::vec3(float(w) * 1.6f, 0.0f, z), 0.26f);
    }
    state.counters["segments"] = marks.segments();
}
BENCHMARK(BM_SkidMarksLay)->Unit(benchmark::kNanosecond);

void BM_MixBlock(benchmark::State& state) {
    static const AudioClips clips(44100);
    AudioMixer mixer(44100, 2);
    mixer.start(&clips.samples("music"), 0.3f, 1.0f, true, AudioMixer::Bus::Music);
    mixer.start(&clips.samples("engine"), 0.4f, 1.3f, true, AudioMixer::Bus::Effects);
    mixer.start(&clips.samples("siren"), 0.6f, 1.0f, true, AudioMixer::Bus::Effects);
    for (int i = 0; i < 9; ++i) mixer.start(&clips.samples("footstep"), 0.2f, 1.0f, true, AudioMixer::Bus::Effects);
    std::vector<short> out(1024 * 2);
    for (auto _ : state) {
        mixer.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = mixer.voiceCount();
}
BENCHMARK(BM_MixBlock)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseAllClips(benchmark::State& state) {
    for (auto _ : state) {
        AudioClips clips(44100);
        benchmark::DoNotOptimize(&clips);
    }
}
BENCHMARK(BM_SynthesiseAllClips)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
