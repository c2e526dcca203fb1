#pragma once
// The sound device and its voices. openDevice tries the default device; when there is none it falls
// back to SDL's dummy driver with one log line and the game plays on silently. Headless runs never
// open a device, yet voices still start, run for their clip's length and stop, so the game's logic
// sees the same states. Nothing here waits on the device: the mixer runs on its own thread.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Service.h"

namespace mp {

class Engine;
class Log;
class AudioClips;

class AudioSystem : public Service {
public:
    AudioSystem();
    ~AudioSystem() override;

    // Opens the device (not in headless runs). Returns whether real or dummy output is running.
    bool openDevice(Log& log);
    void closeDevice();
    bool deviceOpen() const { return open_; }
    // "pulseaudio", "alsa", "dummy"...; empty without a device.
    const std::string& driver() const { return driver_; }

    // Voices: a handle >= 0, or -1 for an unknown clip (logged).
    int play(Engine& engine, const std::string& clip, float volume, bool loop);
    void stop(int voice);
    bool playing(int voice) const;
    void setVolume(int voice, float volume);

    // Silent while the scene has listeners and none of them is enabled and active. A scene with no
    // listener at all is heard, so a screen authored without one does not go quiet by mistake.
    bool listening() const { return listening_; }
    void addListener(class AudioListener& listener);
    void beginFrame(Engine& engine) override;
    void applicationQuit(Engine& engine) override;

    const AudioClips& clips() const { return *clips_; }

private:
    struct Voice {
        bool loop = false;
        double endsAt = 0.0;  // real time, for voices without a device
        int channel = -1;
    };
    void applyListener();

    std::unique_ptr<AudioClips> clips_;
    // By handle; handles are never reused, so a stale one reads as stopped and stops nothing.
    std::map<int, Voice> voices_;
    int nextVoice_ = 0;
    std::vector<void*> chunks_;  // Mix_Chunk per clip name, in AudioClips::names() order
    std::vector<std::vector<short>> pcm_;  // the chunks' sample memory, in the device's channel count
    std::vector<int> channelOwner_;        // voice playing on each mixer channel, or -1
    std::vector<std::weak_ptr<class Component>> listeners_;
    bool open_ = false;
    bool sdlAudioInit_ = false;
    bool listening_ = true;
    bool appliedListening_ = true;
    double now_ = 0.0;
    std::string driver_;
};

}  // namespace mp
