#pragma once
// The sound device and its voices. openDevice tries the default device; when there is none it falls
// back to SDL's dummy driver with one log line and the game plays on silently. Headless runs never
// open a device and never synthesise a clip, yet voices still start, run for their clip's length and
// stop, so the game's logic sees the same states. The device pulls frames from the game's own mixer
// (AudioMixer) on SDL's audio thread; every call here locks the device for a few microseconds.
//
// The player's volumes live in the store as percentages: "musicVolume" and "effectsVolume"
// (0..100, 100 when absent); they are read every frame, so a change is heard at once.
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Service.h"

namespace mp {

class Engine;
class Log;
class AudioClips;
class AudioMixer;

class AudioSystem : public Service {
public:
    static constexpr const char* kMusicVolumeKey = "musicVolume";
    static constexpr const char* kEffectsVolumeKey = "effectsVolume";

    AudioSystem();
    ~AudioSystem() override;

    // Opens the device (not in headless runs). Returns whether real or dummy output is running.
    bool openDevice(Log& log);
    // The same on a worker thread (giving up on a missing sound card alone costs SDL a tenth of a
    // second): the start-up goes on meanwhile and the opening is finished, with its log line, in the
    // first frame after it is done. Voices started before are heard from then on.
    void openDeviceInBackground(Log& log);
    void closeDevice();
    bool deviceOpen() const { return open_; }
    // "pulseaudio", "alsa", "dummy"...; empty without a device.
    const std::string& driver() const { return driver_; }

    // Voices: a handle >= 0, or -1 for an unknown clip (logged). The clip "music" plays on the music
    // bus, which ducks under everything else.
    int play(Engine& engine, const std::string& clip, float volume, bool loop, float pitch = 1.0f);
    void stop(int voice);
    bool playing(int voice) const;
    // Heard through the device's mixer now (not only keeping time silently).
    bool sounding(int voice) const;
    void setVolume(int voice, float volume);
    void setPitch(int voice, float pitch);

    // Silent while the scene has listeners and none of them is enabled and active. A scene with no
    // listener at all is heard, so a screen authored without one does not go quiet by mistake.
    bool listening() const { return listening_; }
    // The mixer is silent while the app is suspended (Time::suspended).
    bool pausedForSuspend() const { return pausedForSuspend_; }
    void addListener(class AudioListener& listener);
    void beginFrame(Engine& engine) override;
    void applicationQuit(Engine& engine) override;

    // The player's settings as 0..1, from the store.
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    // Milliseconds the clips took to synthesise on their worker thread (0 before they are there).
    double synthesisMs() const { return synthesisMs_; }
    // The clips, synthesised after the device opened; null before they are there (and in headless runs).
    const AudioClips* clips() const { return clips_.get(); }
    // Waits for the clips still being synthesised and starts the voices that wait for them; true when
    // the clips are there. beginFrame does the same without waiting.
    bool waitForClips();
    // Mixes the next `frames` frames of what the device plays into `out` (interleaved, `channels()`
    // a frame), as the audio thread does: what a test records of the game's sound. False without a
    // device. The device goes on pulling its own blocks meanwhile, so record looping sounds.
    bool mixInto(short* out, int frames);
    int channels() const;
    int rate() const;

private:
    struct Voice {
        bool loop = false;
        double endsAt = 0.0;  // real time, as the game sees it with or without a device
        int mixerVoice = -1;
        // What to start once the clips are there, for a voice started before them.
        std::string clip;
        float volume = 1.0f, pitch = 1.0f;
    };
    // What opening the device came to, on whichever thread it was opened; finished on the game's.
    struct Opened {
        unsigned device = 0;
        int rate = 0, channels = 0;
        std::string driver, warning, error;
    };
    Opened openOnThisThread();
    bool finishOpen(Log& log, Opened r);
    void applyMixerSettings();
    // Takes the synthesised clips once they are there (waiting for them or not) and starts the voices
    // that were waiting.
    void takeClips(bool wait);
    void startMixerVoice(Voice& v, const std::string& clip, float volume, float pitch);
    static void feed(void* self, unsigned char* stream, int bytes);

    std::unique_ptr<AudioClips> clips_;
    std::future<Opened> pendingOpen_;  // the device being opened on a worker thread
    Log* log_ = nullptr;  // where the background opening reports when it is finished outside a frame
    std::future<std::unique_ptr<AudioClips>> pendingClips_;  // being synthesised on a worker thread
    double workerMs_ = 0.0;  // written by the worker, read once its result is taken
    std::unique_ptr<AudioMixer> mixer_;
    // By handle; handles are never reused, so a stale one reads as stopped and stops nothing.
    std::map<int, Voice> voices_;
    int nextVoice_ = 0;
    std::vector<std::weak_ptr<class Component>> listeners_;
    unsigned device_ = 0;
    bool open_ = false;
    bool sdlAudioInit_ = false;
    bool listening_ = true;
    float musicVolume_ = 1.0f, effectsVolume_ = 1.0f;
    bool pausedForSuspend_ = false;
    double now_ = 0.0;
    double synthesisMs_ = 0.0;
    std::string driver_;
};

}  // namespace mp
