#pragma once
// The game's software mixer: voices of generated clips (each with volume, pitch and loop) on two
// buses, effects and music, summed into interleaved 16-bit frames. Music ducks under the effects:
// while effects sound, the music bus eases down to duckLevel and comes back once they stop. Muted
// (the scene's listener is off) it writes silence. Not thread-safe: the audio system locks the
// device around every call, and tests drive it directly.
#include <cstdint>
#include <map>
#include <vector>

namespace mp {

class AudioMixer {
public:
    enum class Bus { Effects, Music };

    AudioMixer(int rate, int channels);

    // `clip` must outlive the voice (the audio system's clip memory does). Returns a voice id.
    int start(const std::vector<short>* clip, float volume, float pitch, bool loop, Bus bus);
    void stop(int voice);
    void stopAll();
    bool active(int voice) const;
    void setVolume(int voice, float volume);
    void setPitch(int voice, float pitch);  // playback speed: 2 is an octave up; held to 0.25..4

    void setBusVolume(Bus bus, float volume);  // 0..1, the player's settings
    float busVolume(Bus bus) const { return bus == Bus::Music ? musicVolume_ : effectsVolume_; }
    void setMuted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }

    float duckLevel = 0.35f;     // music gain while effects sound
    float duckAttack = 0.04f;    // s to go most of the way down
    float duckRelease = 0.6f;    // s to come most of the way back
    float duckThreshold = 0.05f; // summed effect volume above which the music ducks

    // Adds every voice into `frames` interleaved frames of `out` (overwritten, not accumulated).
    void mix(short* out, int frames);
    float musicGain() const { return duckGain_; }
    int rate() const { return rate_; }
    int channels() const { return channels_; }
    int voiceCount() const { return static_cast<int>(voices_.size()); }

private:
    struct Voice {
        const std::vector<short>* clip = nullptr;
        double position = 0.0;  // in samples of the clip
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        Bus bus = Bus::Effects;
    };
    int rate_, channels_;
    std::map<int, Voice> voices_;
    int next_ = 0;
    float musicVolume_ = 1.0f, effectsVolume_ = 1.0f;
    float duckGain_ = 1.0f;
    bool muted_ = false;
    std::vector<float> scratch_, music_;  // kept so the audio thread does not allocate
};

}  // namespace mp
