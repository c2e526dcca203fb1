#include "engine/audio/AudioClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace mp {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Deterministic noise, so the game sounds the same every run.
struct Noise {
    uint32_t state = 0x12345678u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483648.0 - 1.0;
    }
};

std::vector<short> render(int rate, double seconds, const std::function<double(double)>& f) {
    const size_t n = size_t(seconds * rate);
    std::vector<short> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double v = std::clamp(f(double(i) / rate), -1.0, 1.0);
        out[i] = short(v * 32000.0);
    }
    return out;
}

double midiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

std::vector<short> click(int rate) {
    return render(rate, 0.05, [](double t) { return 0.6 * std::sin(kTwoPi * 1800.0 * t) * std::exp(-t * 90.0); });
}

std::vector<short> crash(int rate) {
    Noise noise;
    double low = 0.0;
    return render(rate, 0.7, [&](double t) {
        low += (noise.next() - low) * 0.25;  // a first-order low-pass gives the metal some body
        const double thump = std::sin(kTwoPi * 70.0 * t) * std::exp(-t * 12.0);
        return (0.8 * low * std::exp(-t * 6.0) + 0.6 * thump);
    });
}

std::vector<short> explosion(int rate) {
    Noise noise;
    double low = 0.0, lower = 0.0;
    return render(rate, 1.6, [&](double t) {
        low += (noise.next() - low) * 0.08;
        lower += (low - lower) * 0.08;
        const double boom = std::sin(kTwoPi * (45.0 - 15.0 * t) * t) * std::exp(-t * 3.0);
        return 3.0 * lower * std::exp(-t * 2.2) + 0.5 * boom;
    });
}

// Two seconds of wail whose phase closes on itself, so it loops without a click.
std::vector<short> siren(int rate) {
    double phase = 0.0;
    return render(rate, 2.0, [&, rate](double t) {
        const double f = 900.0 + 300.0 * std::sin(kTwoPi * t * 0.5 - kTwoPi / 4.0);
        phase += kTwoPi * f / rate;
        const double s = std::sin(phase);
        return 0.35 * (s + 0.3 * std::sin(2.0 * phase));
    });
}

// A low hum of whole cycles in one second: loops cleanly under a moving car.
std::vector<short> engineHum(int rate) {
    return render(rate, 1.0, [](double t) {
        double v = 0.0;
        for (int h = 1; h <= 6; ++h) v += std::sin(kTwoPi * 55.0 * h * t) / h;
        const double throb = 0.8 + 0.2 * std::sin(kTwoPi * 8.0 * t);
        return 0.25 * v * throb;
    });
}

// Eight seconds, four chords at 120 beats a minute: bass on the beat, an arpeggio in eighths.
std::vector<short> music(int rate) {
    static const int roots[4] = {45, 41, 36, 43};  // A, F, C, G
    static const int third[4] = {3, 4, 4, 4};
    return render(rate, 8.0, [](double t) {
        const int bar = std::min(3, int(t / 2.0));
        const double inBeat = std::fmod(t, 0.5);
        const double inEighth = std::fmod(t, 0.25);
        const int eighth = int(std::fmod(t, 2.0) / 0.25);
        const int root = roots[bar];
        const double bass = std::sin(kTwoPi * midiToHz(root) * t) * std::exp(-inBeat * 4.0);
        static const int steps[8] = {0, 7, 12, 7, 0, 7, 12, 19};
        int note = root + 24 + steps[eighth];
        if (eighth % 4 == 1) note = root + 24 + third[bar];
        const double f = midiToHz(note);
        const double arp = (std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * 2.0 * f * t)) * std::exp(-inEighth * 10.0);
        return 0.35 * bass + 0.18 * arp;
    });
}

}  // namespace

AudioClips::AudioClips(int rate) : rate_(rate) {
    clips_["click"] = click(rate);
    clips_["crash"] = crash(rate);
    clips_["siren"] = siren(rate);
    clips_["explosion"] = explosion(rate);
    clips_["engine"] = engineHum(rate);
    clips_["music"] = music(rate);
}

const std::vector<std::string>& AudioClips::names() {
    static const std::vector<std::string> n{"click", "crash", "siren", "explosion", "engine", "music"};
    return n;
}

const std::vector<short>& AudioClips::samples(const std::string& name) const {
    static const std::vector<short> none;
    auto it = clips_.find(name);
    return it == clips_.end() ? none : it->second;
}

float AudioClips::duration(const std::string& name) const {
    return float(samples(name).size()) / float(rate_);
}

}  // namespace mp
