/*
 * Keeps the voices in a map by id, and each mix() call resamples them at their pitch into one
 * float buffer per bus, dropping those that ran out. The buses are then joined into 16-bit frames,
 * the music scaled by a gain that persists between calls, so a duck carries on smoothly across
 * blocks. Calls with an id no longer in the map do nothing.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace mp {

namespace {
float unit(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }  // NaN is silence too
}  // namespace

AudioMixer::AudioMixer(int rate, int channels) : rate_(std::max(1, rate)), channels_(std::max(1, channels)) {}

int AudioMixer::start(const std::vector<short>* clip, float volume, float pitch, bool loop, Bus bus) {
    const int id = next_++;
    // The id is used up all the same. mix() relies on no stored clip being empty: fmod by a zero
    // length gives NaN.
    if (!clip || clip->empty()) return id;  // an empty clip has played out at once
    Voice v;
    v.clip = clip;
    v.volume = unit(volume);
    v.pitch = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, 0.25f, 4.0f);
    v.loop = loop;
    v.bus = bus;
    voices_[id] = v;
    return id;
}

void AudioMixer::stop(int voice) { voices_.erase(voice); }
void AudioMixer::stopAll() { voices_.clear(); }
bool AudioMixer::active(int voice) const { return voices_.count(voice) != 0; }

void AudioMixer::setVolume(int voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = unit(volume);
}

void AudioMixer::setPitch(int voice, float pitch) {
    if (auto it = voices_.find(voice); it != voices_.end())
        it->second.pitch = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, 0.25f, 4.0f);
}

void AudioMixer::setBusVolume(Bus bus, float volume) {
    (bus == Bus::Music ? musicVolume_ : effectsVolume_) = unit(volume);
}

void AudioMixer::mix(short* out, int frames) {
    if (frames <= 0) return;
    scratch_.assign(size_t(frames), 0.0f);
    music_.assign(size_t(frames), 0.0f);
    std::vector<float>& music = music_;
    float effectLevel = 0.0f;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const std::vector<short>& clip = *v.clip;
        const double n = double(clip.size());
        const bool isMusic = v.bus == Bus::Music;
        const float gain = v.volume * (isMusic ? musicVolume_ : effectsVolume_) / 32768.0f;
        // Sums volumes, not samples: at the default threshold one effect at 0.04 leaves the music
        // up, two make 0.08 and duck it.
        if (!isMusic) effectLevel += v.volume * effectsVolume_;
        float* dst = isMusic ? music.data() : scratch_.data();
        bool ended = false;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= n) {
                if (!v.loop) {
                    ended = true;
                    break;
                }
                // Keeps the overshoot, so the loop stays in time: position 101.5 in a clip of 100
                // samples goes on at 1.5.
                v.position = std::fmod(v.position, n);
            }
            // Linear interpolation between neighbours, so a pitched engine does not grate.
            const size_t k = size_t(v.position);
            const float frac = float(v.position - double(k));
            const float a = clip[k];
            const float b = k + 1 < clip.size() ? clip[k + 1] : (v.loop ? clip[0] : 0.0f);
            dst[size_t(i)] += (a + (b - a) * frac) * gain;
            v.position += v.pitch;
        }
        it = ended ? voices_.erase(it) : std::next(it);
    }
    // The duck follows the effects block by block, smoothed per sample.
    const float target = effectLevel > duckThreshold ? duckLevel : 1.0f;
    const float seconds = target < duckGain_ ? duckAttack : duckRelease;
    // After `seconds` the gap to the target has shrunk to 1/e, about 37%; 0.04 s at 44100 Hz gives
    // roughly 0.00057 a sample. The 1e-3 floor prevents a division by zero.
    const float coef = 1.0f - std::exp(-1.0f / (std::max(seconds, 1e-3f) * float(rate_)));
    for (int i = 0; i < frames; ++i) {
        duckGain_ += (target - duckGain_) * coef;
        // Muting zeroes only the output: the voices have already advanced, so after unmuting they
        // are heard further on.
        float s = muted_ ? 0.0f : scratch_[size_t(i)] + music[size_t(i)] * duckGain_;
        // A soft knee instead of a hard clip when several loud effects pile up.
        if (s > 0.8f || s < -0.8f) s = std::copysign(0.8f + 0.2f * std::tanh((std::fabs(s) - 0.8f) / 0.2f), s);
        const short q = short(std::lrint(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        for (int c = 0; c < channels_; ++c) out[size_t(i) * size_t(channels_) + size_t(c)] = q;
    }
}

}  // namespace mp
