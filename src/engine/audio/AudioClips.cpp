/*
 * Synthesises every sound clip in code as mono 16-bit samples, so no audio data is loaded. The
 * constructor runs one generator per clip at a fixed sample rate and stores the results by name;
 * after that, lookups only read them. Each generator builds its oscillators, noise and envelopes,
 * then hands render a lambda that advances them one sample per call. The table of names and
 * lengths is separate from the samples, so a name can be checked or timed without generating
 * audio.
 */
#include "engine/audio/AudioClips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace mp {

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct ClipInfo {
    const char* name;
    double seconds;
};
// Lengths are part of the game's timing (a voice without a device ends when its clip would).
constexpr std::array<ClipInfo, 10> kClips{{{"click", 0.05},
                                           {"crash", 0.7},
                                           {"siren", 2.0},
                                           {"explosion", 1.6},
                                           {"engine", 1.0},
                                           {"music", 8.0},
                                           {"transform", 1.3},
                                           {"punch", 0.25},
                                           {"footstep", 0.12},
                                           {"thud", 0.35}}};

// Deterministic noise, so the game sounds the same every run.
struct Noise {
    // Must not be zero: the shifts and xors below would then return zero for good. Every generator
    // that uses noise starts from this same seed, so clips do not depend on the order they are
    // built in.
    uint32_t state = 0x12345678u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The state runs from 1 to 2^32 - 1, so the result stays strictly between -1 and 1.
        return double(state) / 2147483648.0 - 1.0;
    }
};

// An exponential decay stepped by one multiply a sample: exp(-rate·t) without exp per sample.
struct Decay {
    // The first call returns 1.0 and only later ones are reduced. After t seconds the level is
    // exp(-perSecond * t): the click's 90 over 0.05 s ends near exp(-4.5), about 0.011.
    double value = 1.0, step;
    Decay(int rate, double perSecond) : step(std::exp(-perSecond / rate)) {}
    double next() {
        const double v = value;
        value *= step;
        return v;
    }
};

// A sine stepped by rotation: no sin() per sample, exact enough over a few seconds.
struct Osc {
    // The point (x, y) is the cosine and sine of the current phase, and (c, s) is the turn made
    // per sample. Starting at (1, 0) makes the first output 0, so a tone starts without a jump.
    double c, s, x = 1.0, y = 0.0;
    Osc(int rate, double hz) : c(std::cos(kTwoPi * hz / rate)), s(std::sin(kTwoPi * hz / rate)) {}
    double next() {
        const double v = y;
        // The new x is held aside because the next line still needs the old one.
        const double nx = x * c - y * s;
        y = x * s + y * c;
        x = nx;
        return v;
    }
};

// Calls f exactly once per sample, in time order, and the generators rely on it: their lambdas
// carry phase, filter and envelope state from one call to the next.
template <class F>
std::vector<short> render(int rate, double seconds, F&& f) {
    // A fraction of a sample is dropped: 0.05 s at 22050 Hz is 1102.5, which gives 1102 samples.
    const size_t n = size_t(seconds * rate);
    std::vector<short> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double v = std::clamp(f(double(i) / rate), -1.0, 1.0);
        // After the clamp the peak is 32000, inside the 32767 a short can hold, so loud mixes
        // flatten instead of wrapping round.
        out[i] = short(v * 32000.0);
    }
    return out;
}

// Equal-tempered note frequencies, computed once rather than per sample.
const std::array<double, 128>& noteTable() {
    static const std::array<double, 128> t = [] {
        std::array<double, 128> a{};
        // Note 69 is 440 Hz and 12 notes make an octave, so note 45 gives 440 * 2^-2 = 110 Hz.
        for (int n = 0; n < 128; ++n) a[size_t(n)] = 440.0 * std::pow(2.0, (n - 69) / 12.0);
        return a;
    }();
    return t;
}

std::vector<short> click(int rate) {
    Osc o(rate, 1800.0);
    Decay d(rate, 90.0);
    return render(rate, 0.05, [&](double) { return 0.6 * o.next() * d.next(); });
}

std::vector<short> crash(int rate) {
    Noise noise;
    Osc thump(rate, 70.0);
    Decay dn(rate, 6.0), dt(rate, 12.0);
    double low = 0.0;
    return render(rate, 0.7, [&](double) {
        low += (noise.next() - low) * 0.25;  // a first-order low-pass gives the metal some body
        return 0.8 * low * dn.next() + 0.6 * thump.next() * dt.next();
    });
}

std::vector<short> explosion(int rate) {
    Noise noise;
    Decay dn(rate, 2.2), db(rate, 3.0);
    double low = 0.0, lower = 0.0, phase = 0.0;
    return render(rate, 1.6, [&](double t) {
        low += (noise.next() - low) * 0.08;
        // A second low-pass in series leaves mostly rumble; the 3.0 gain below makes up for level
        // lost in the filtering.
        lower += (low - lower) * 0.08;
        phase += kTwoPi * (45.0 - 30.0 * t) / rate;  // the boom falls in pitch as it dies
        return 3.0 * lower * dn.next() + 0.5 * std::sin(phase) * db.next();
    });
}

// Two seconds of wail whose phase closes on itself, so it loops without a click.
std::vector<short> siren(int rate) {
    double phase = 0.0;
    return render(rate, 2.0, [&](double t) {
        // The pitch starts at 600 Hz, peaks at 1200 after one second and is back at 600 after two.
        // Its mean is 900 Hz, so the clip holds 1800 whole cycles, which is what closes the loop.
        const double f = 900.0 + 300.0 * std::sin(kTwoPi * t * 0.5 - kTwoPi / 4.0);
        phase += kTwoPi * f / rate;
        return 0.35 * (std::sin(phase) + 0.3 * std::sin(2.0 * phase));
    });
}

// A low hum of whole cycles in one second: loops cleanly, and the audio system pitches it with speed.
std::vector<short> engineHum(int rate) {
    // Harmonics of 55 Hz, each weighted by 1/k. These and the 8 Hz throb must stay whole numbers
    // of hertz, or the one-second loop would click.
    std::array<Osc, 6> h{Osc(rate, 55), Osc(rate, 110), Osc(rate, 165), Osc(rate, 220), Osc(rate, 275), Osc(rate, 330)};
    Osc throb(rate, 8.0);
    return render(rate, 1.0, [&](double) {
        double v = 0.0;
        for (int k = 0; k < 6; ++k) v += h[size_t(k)].next() / (k + 1);
        return 0.25 * v * (0.8 + 0.2 * throb.next());
    });
}

// Eight seconds, four chords at 120 beats a minute: bass on the beat, an arpeggio in eighths.
std::vector<short> music(int rate) {
    static const int roots[4] = {45, 41, 36, 43};  // A, F, C, G
    static const int third[4] = {3, 4, 4, 4};
    static const int steps[8] = {0, 7, 12, 7, 0, 7, 12, 19};
    const auto& hz = noteTable();
    const double beatDecay = std::exp(-4.0 / rate), eighthDecay = std::exp(-10.0 / rate);
    double bassEnv = 1.0, arpEnv = 1.0, bassPhase = 0.0, arpPhase = 0.0;
    int lastBeat = -1, lastEighth = -1;
    return render(rate, 8.0, [&](double t) {
        const int bar = std::min(3, int(t / 2.0));
        const int beat = int(t / 0.5), eighthIndex = int(t / 0.25);
        // Starting from -1 makes the first sample trigger a note too. Only the envelope restarts;
        // the phase runs on through the change of pitch.
        if (beat != lastBeat) bassEnv = 1.0, lastBeat = beat;
        if (eighthIndex != lastEighth) arpEnv = 1.0, lastEighth = eighthIndex;
        const int eighth = eighthIndex % 8;
        const int root = roots[bar];
        int note = root + 24 + steps[eighth];
        // The second and sixth eighths play the chord's third in place of the step table's fifth,
        // which makes the chord minor or major. Over root 45 the bar runs 69, 72, 81, 76, 69, 72,
        // 81, 88.
        if (eighth % 4 == 1) note = root + 24 + third[bar];
        bassPhase += kTwoPi * hz[size_t(root)] / rate;
        arpPhase += kTwoPi * hz[size_t(note)] / rate;
        const double bass = std::sin(bassPhase) * bassEnv;
        const double arp = (std::sin(arpPhase) + 0.3 * std::sin(2.0 * arpPhase)) * arpEnv;
        bassEnv *= beatDecay;
        arpEnv *= eighthDecay;
        return 0.35 * bass + 0.18 * arp;
    });
}

// The fold: a servo whine that rises then falls, with metal clanks as the parts lock.
std::vector<short> transformWhir(int rate) {
    Noise noise;
    double phase = 0.0, clank = 0.0, clankPhase = 0.0, hiss = 0.0;
    const double clankDecay = std::exp(-30.0 / rate);
    int lastClank = -1;
    return render(rate, 1.3, [&](double t) {
        const double u = t / 1.3;
        const double f = 220.0 + 700.0 * std::sin(3.14159265 * u);
        // With a moving pitch the phase has to be summed sample by sample; multiplying the current
        // frequency by t would give the wrong pitch.
        phase += kTwoPi * f / rate;
        const double whine = std::sin(phase) + 0.4 * std::sin(3.0 * phase);
        // Clanks start at 0, 0.26, 0.52, 0.78 and 1.04 s.
        const int c = int(t / 0.26);  // five clanks on the way
        if (c != lastClank) clank = 1.0, lastClank = c;
        clankPhase += kTwoPi * 1350.0 / rate;
        clank *= clankDecay;
        hiss += (noise.next() - hiss) * 0.3;
        // Fades in over the first 0.05 s and out over the last 0.1 s, so neither end clicks.
        const double env = std::min(1.0, t * 20.0) * std::min(1.0, (1.3 - t) * 10.0);
        return env * (0.22 * whine + 0.45 * clank * std::sin(clankPhase) + 0.12 * hiss);
    });
}

std::vector<short> punch(int rate) {
    Noise noise;
    Decay d(rate, 25.0), dn(rate, 60.0);
    double phase = 0.0;
    return render(rate, 0.25, [&](double t) {
        // Falls from 140 Hz to 90 Hz over the quarter second.
        phase += kTwoPi * (140.0 - 200.0 * t) / rate;
        return 0.8 * std::sin(phase) * d.next() + 0.5 * noise.next() * dn.next();
    });
}

std::vector<short> footstep(int rate) {
    Noise noise;
    Decay d(rate, 45.0);
    double low = 0.0;
    Osc o(rate, 90.0);
    return render(rate, 0.12, [&](double) {
        low += (noise.next() - low) * 0.2;
        // Read once and shared by both parts, since each call to next also steps the decay.
        const double e = d.next();
        return (1.2 * low + 0.5 * o.next()) * e;
    });
}

std::vector<short> thud(int rate) {
    Noise noise;
    Decay d(rate, 14.0);
    double low = 0.0;
    Osc o(rate, 55.0);
    return render(rate, 0.35, [&](double) {
        low += (noise.next() - low) * 0.1;
        const double e = d.next();
        return (1.5 * low + 0.8 * o.next()) * e;
    });
}

}  // namespace

// The floor of 1000 keeps a zero or negative rate out of the divisions, so generators take rate_,
// not rate. A new clip needs an entry here and a row in kClips, with the same name and the same
// seconds as its render call.
AudioClips::AudioClips(int rate) : rate_(std::max(1000, rate)) {
    clips_["click"] = click(rate_);
    clips_["crash"] = crash(rate_);
    clips_["siren"] = siren(rate_);
    clips_["explosion"] = explosion(rate_);
    clips_["engine"] = engineHum(rate_);
    clips_["music"] = music(rate_);
    clips_["transform"] = transformWhir(rate_);
    clips_["punch"] = punch(rate_);
    clips_["footstep"] = footstep(rate_);
    clips_["thud"] = thud(rate_);
}

const std::vector<std::string>& AudioClips::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v;
        for (const ClipInfo& c : kClips) v.emplace_back(c.name);
        return v;
    }();
    return n;
}

// Relies on every length in kClips being above zero, as 0 stands for an unknown name.
bool AudioClips::known(const std::string& name) { return length(name) > 0.0f; }

float AudioClips::length(const std::string& name) {
    for (const ClipInfo& c : kClips)
        if (name == c.name) return float(c.seconds);
    return 0.0f;
}

// An unknown name gives a shared empty vector, so the returned reference is valid either way; a
// clip's samples last as long as this object.
const std::vector<short>& AudioClips::samples(const std::string& name) const {
    static const std::vector<short> none;
    auto it = clips_.find(name);
    return it == clips_.end() ? none : it->second;
}

// Measured from the samples, so it can fall just short of length where render dropped a fraction;
// 0 for an unknown name.
float AudioClips::duration(const std::string& name) const {
    return float(samples(name).size()) / float(rate_);
}

}  // namespace mp
