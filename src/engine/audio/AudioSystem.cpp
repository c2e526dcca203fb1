#include "engine/audio/AudioSystem.h"

#include <SDL2/SDL.h>

#include <dlfcn.h>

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

// With no sound card ALSA prints a dozen lines of its own to stderr; its error handler is set to one
// that prints nothing, and our one line says what happened instead. Done through the library's own
// switch rather than by pointing stderr elsewhere, because the device may open on a worker thread
// while the game goes on logging.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
void silenceAlsa() {
    static const bool done = [] {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        void* lib = ::dlopen("libasound.so.2", RTLD_LAZY);
        if (!lib) return false;  // no ALSA, nothing to print
        if (auto set = reinterpret_cast<int (*)(Handler)>(::dlsym(lib, "snd_lib_error_set_handler"))) set(&quietAlsa);
        return true;  // the library stays loaded: the handler must outlive every use of it
    }();
    (void)done;
}
}  // namespace

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() { closeDevice(); }

void AudioSystem::feed(void* self, unsigned char* stream, int bytes) {
    auto* me = static_cast<AudioSystem*>(self);
    const int channels = me->mixer_->channels();
    me->mixer_->mix(reinterpret_cast<short*>(stream), bytes / int(sizeof(short)) / channels);
}

AudioSystem::Opened AudioSystem::openOnThisThread() {
    silenceAlsa();
    Opened r;
    std::string error;
    auto tryOpen = [&]() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &AudioSystem::feed;
        want.userdata = this;
        // Opened paused: the mixer the callback feeds from is made when the opening is finished.
        r.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (r.device == 0) {
            error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        r.rate = have.freq > 0 ? have.freq : kRate;
        r.channels = have.channels;
        return true;
    };
    if (!tryOpen()) {
        const std::string why = error;
        // Overrides SDL_AUDIODRIVER from the environment too: that may be what named a missing driver.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!tryOpen()) {
            r.error = "Audio: no sound device (" + why + ") and the silent fallback failed (" + error +
                      "); the game plays without sound";
            return r;
        }
        r.warning = "Audio: no sound device (" + why + "); playing silently through SDL's dummy driver";
    }
    const char* drv = SDL_GetCurrentAudioDriver();
    r.driver = drv ? drv : "";
    return r;
}

bool AudioSystem::openDevice(Log& log) {
    if (open_) return true;
    if (pendingOpen_.valid()) return finishOpen(log, pendingOpen_.get());
    return finishOpen(log, openOnThisThread());
}

void AudioSystem::openDeviceInBackground(Log& log) {
    if (open_ || pendingOpen_.valid()) return;
    log_ = &log;
    pendingOpen_ = std::async(std::launch::async, [this] { return openOnThisThread(); });
}

bool AudioSystem::finishOpen(Log& log, Opened r) {
    if (!r.error.empty()) log.error(r.error);
    if (!r.warning.empty()) log.warning(r.warning);
    if (r.device == 0) return false;
    device_ = r.device;
    sdlAudioInit_ = true;
    open_ = true;
    driver_ = r.driver;

    // Synthesis (tens of milliseconds, the music most of it) runs beside the start-up rather than in it.
    const int rate = std::max(1000, r.rate);
    pendingClips_ = std::async(std::launch::async, [this, rate] {
        const auto t0 = std::chrono::steady_clock::now();
        auto clips = std::make_unique<AudioClips>(rate);
        workerMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return clips;
    });
    mixer_ = std::make_unique<AudioMixer>(rate, std::max<int>(1, r.channels));
    applyMixerSettings();
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool AudioSystem::waitForClips() {
    takeClips(true);
    return clips_ != nullptr;
}

void AudioSystem::takeClips(bool wait) {
    if (!pendingClips_.valid()) return;
    if (!wait && pendingClips_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    auto clips = pendingClips_.get();
    synthesisMs_ = workerMs_;  // written by the worker before its result was handed over
    if (!open_ || !mixer_) return;
    {
        DeviceLock lock(device_);
        clips_ = std::move(clips);
    }
    for (auto& [id, v] : voices_)
        if (v.mixerVoice < 0 && !v.clip.empty() && (v.loop || now_ < v.endsAt)) startMixerVoice(v, v.clip, v.volume, v.pitch);
}

void AudioSystem::startMixerVoice(Voice& v, const std::string& clip, float volume, float pitch) {
    v.clip = clip;
    v.volume = volume;
    v.pitch = pitch;
    if (!open_ || !mixer_ || !clips_) return;  // started when the clips arrive
    DeviceLock lock(device_);
    const auto bus = clip == "music" ? AudioMixer::Bus::Music : AudioMixer::Bus::Effects;
    v.mixerVoice = mixer_->start(&clips_->samples(clip), volume, pitch, v.loop, bus);
}

void AudioSystem::closeDevice() {
    if (pendingOpen_.valid() && log_) finishOpen(*log_, pendingOpen_.get());  // what was opened is closed
    if (!open_) return;
    if (pendingClips_.valid()) pendingClips_.wait();  // the worker finishes before what it writes goes
    pendingClips_ = {};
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
    startMixerVoice(v, clip, volume, pitch);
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

bool AudioSystem::sounding(int voice) const {
    auto it = voices_.find(voice);
    return playing(voice) && it->second.mixerVoice >= 0;
}

void AudioSystem::setVolume(int voice, float volume) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.volume = volume;
    if (!open_ || !mixer_ || it == voices_.end() || it->second.mixerVoice < 0) return;
    DeviceLock lock(device_);
    mixer_->setVolume(it->second.mixerVoice, volume);
}

void AudioSystem::setPitch(int voice, float pitch) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.pitch = pitch;
    if (!open_ || !mixer_ || it == voices_.end() || it->second.mixerVoice < 0) return;
    DeviceLock lock(device_);
    mixer_->setPitch(it->second.mixerVoice, pitch);
}

void AudioSystem::addListener(AudioListener& listener) { listeners_.push_back(listener.weak_from_this()); }

void AudioSystem::beginFrame(Engine& engine) {
    now_ = engine.time().unscaledTime;
    if (pendingOpen_.valid() && pendingOpen_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        finishOpen(engine.log(), pendingOpen_.get());
    takeClips(false);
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

bool AudioSystem::mixInto(short* out, int frames) {
    if (!open_ || !mixer_ || frames < 0) return false;
    DeviceLock lock(device_);
    mixer_->mix(out, frames);
    return true;
}

int AudioSystem::channels() const { return mixer_ ? mixer_->channels() : 0; }
int AudioSystem::rate() const { return mixer_ ? mixer_->rate() : 0; }

}  // namespace mp
