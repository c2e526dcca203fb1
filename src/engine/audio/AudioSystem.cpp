#include "engine/audio/AudioSystem.h"

#include <SDL2/SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/store/Store.h"

namespace mp {

namespace {
constexpr int kRate = 44100;

// Scoped lock of the device, so the audio thread never sees a voice half changed.
struct DeviceLock {
    SDL_AudioDeviceID id;
    explicit DeviceLock(SDL_AudioDeviceID d) : id(d) {
        if (id) SDL_LockAudioDevice(id);
    }
    ~DeviceLock() {
        if (id) SDL_UnlockAudioDevice(id);
    }
};

float percent(const Store* store, const char* key) {
    if (!store) return 1.0f;
    return float(std::clamp(store->getInt(key, 100), 0, 100)) / 100.0f;
}

// The sound library prints its own lines to stderr when there is no sound card; while a device is
// opened stderr goes to /dev/null, and our one line says what happened instead.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() { closeDevice(); }

void AudioSystem::feed(void* self, unsigned char* stream, int bytes) {
    auto* me = static_cast<AudioSystem*>(self);
    const int channels = me->mixer_->channels();
    me->mixer_->mix(reinterpret_cast<short*>(stream), bytes / int(sizeof(short)) / channels);
}

bool AudioSystem::openDevice(Log& log) {
    if (open_) return true;
    std::string error;
    SDL_AudioSpec have{};
    auto tryOpen = [&]() {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &AudioSystem::feed;
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (device_ == 0) {
            error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    };
    if (!tryOpen()) {
        const std::string why = error;
        // Overrides SDL_AUDIODRIVER from the environment too: that may be what named a missing driver.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!tryOpen()) {
            log.error("Audio: no sound device (" + why + ") and the silent fallback failed (" + error +
                      "); the game plays without sound");
            return false;
        }
        log.warning("Audio: no sound device (" + why + "); playing silently through SDL's dummy driver");
    }
    sdlAudioInit_ = true;
    open_ = true;
    const char* drv = SDL_GetCurrentAudioDriver();
    driver_ = drv ? drv : "";

    const auto t0 = std::chrono::steady_clock::now();
    clips_ = std::make_unique<AudioClips>(have.freq > 0 ? have.freq : kRate);
    synthesisMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    mixer_ = std::make_unique<AudioMixer>(clips_->rate(), std::max<int>(1, have.channels));
    applyMixerSettings();
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioSystem::closeDevice() {
    if (!open_) return;
    SDL_CloseAudioDevice(device_);  // waits for the audio thread to leave the mixer
    device_ = 0;
    mixer_.reset();
    clips_.reset();
    if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioInit_ = false;
    open_ = false;
    driver_.clear();
    for (auto& [id, v] : voices_) v.mixerVoice = -1;
}

int AudioSystem::play(Engine& engine, const std::string& clip, float volume, bool loop, float pitch) {
    if (!AudioClips::known(clip)) {
        engine.log().error("Audio: there is no clip named '" + clip + "'");
        return -1;
    }
    // Finished voices are forgotten here rather than on a timer.
    for (auto it = voices_.begin(); it != voices_.end();)
        it = playing(it->first) ? std::next(it) : voices_.erase(it);
    const int id = nextVoice_++;
    Voice& v = voices_[id];
    v.loop = loop;
    v.endsAt = now_ + AudioClips::length(clip);
    if (open_ && mixer_) {
        DeviceLock lock(device_);
        const auto bus = clip == "music" ? AudioMixer::Bus::Music : AudioMixer::Bus::Effects;
        v.mixerVoice = mixer_->start(&clips_->samples(clip), volume, pitch, loop, bus);
    }
    return id;
}

void AudioSystem::stop(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (open_ && mixer_ && it->second.mixerVoice >= 0) {
        DeviceLock lock(device_);
        mixer_->stop(it->second.mixerVoice);
    }
    voices_.erase(it);
}

bool AudioSystem::playing(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && (it->second.loop || now_ < it->second.endsAt);
}

void AudioSystem::setVolume(int voice, float volume) {
    auto it = voices_.find(voice);
    if (!open_ || !mixer_ || it == voices_.end() || it->second.mixerVoice < 0) return;
    DeviceLock lock(device_);
    mixer_->setVolume(it->second.mixerVoice, volume);
}

void AudioSystem::setPitch(int voice, float pitch) {
    auto it = voices_.find(voice);
    if (!open_ || !mixer_ || it == voices_.end() || it->second.mixerVoice < 0) return;
    DeviceLock lock(device_);
    mixer_->setPitch(it->second.mixerVoice, pitch);
}

void AudioSystem::addListener(AudioListener& listener) { listeners_.push_back(listener.weak_from_this()); }

void AudioSystem::beginFrame(Engine& engine) {
    now_ = engine.time().unscaledTime;
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const std::weak_ptr<Component>& w) {
                                        auto c = w.lock();
                                        return !c || c->destroyed();
                                    }),
                     listeners_.end());
    bool anyOn = false;
    for (auto& w : listeners_)
        if (auto c = w.lock(); c && c->isActiveAndEnabled()) anyOn = true;
    listening_ = listeners_.empty() || anyOn;
    const Store* store = engine.service<Store>();
    musicVolume_ = percent(store, kMusicVolumeKey);
    effectsVolume_ = percent(store, kEffectsVolumeKey);
    // A suspended app (a full-screen advert in front) is silent until it comes back.
    pausedForSuspend_ = engine.time().suspended;
    applyMixerSettings();
}

void AudioSystem::applyMixerSettings() {
    if (!open_ || !mixer_) return;
    DeviceLock lock(device_);
    mixer_->setMuted(!listening_ || pausedForSuspend_);
    mixer_->setBusVolume(AudioMixer::Bus::Music, musicVolume_);
    mixer_->setBusVolume(AudioMixer::Bus::Effects, effectsVolume_);
}

void AudioSystem::applicationQuit(Engine&) { closeDevice(); }

}  // namespace mp
