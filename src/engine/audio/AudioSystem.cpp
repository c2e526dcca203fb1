#include "engine/audio/AudioSystem.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"

namespace mp {

namespace {
constexpr int kChannels = 32;
constexpr int kRate = 44100;

// Held to 0..1 before the conversion: a float beyond int's range, or NaN, has no int to become.
int mixVolume(float v) { return v > 0.0f ? int(std::min(v, 1.0f) * MIX_MAX_VOLUME + 0.5f) : 0; }
}  // namespace

AudioSystem::AudioSystem() : clips_(std::make_unique<AudioClips>(kRate)) {}

AudioSystem::~AudioSystem() { closeDevice(); }

bool AudioSystem::openDevice(Log& log) {
    if (open_) return true;
    std::string error;
    auto tryOpen = [&]() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
            error = Mix_GetError();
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
    Mix_AllocateChannels(kChannels);
    channelOwner_.assign(kChannels, -1);

    int freq = kRate, channels = 2;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&freq, &format, &channels);
    if (freq != clips_->rate()) clips_ = std::make_unique<AudioClips>(freq);
    channels = std::max(1, channels);
    for (const std::string& name : AudioClips::names()) {
        const auto& mono = clips_->samples(name);
        std::vector<short> pcm(mono.size() * size_t(channels));
        for (size_t i = 0; i < mono.size(); ++i)
            for (int c = 0; c < channels; ++c) pcm[i * size_t(channels) + size_t(c)] = mono[i];
        pcm_.push_back(std::move(pcm));
        auto& buf = pcm_.back();
        chunks_.push_back(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(buf.data()), Uint32(buf.size() * sizeof(short))));
    }
    appliedListening_ = true;
    applyListener();
    return true;
}

void AudioSystem::closeDevice() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (void* c : chunks_)
        if (c) Mix_FreeChunk(static_cast<Mix_Chunk*>(c));
    chunks_.clear();
    pcm_.clear();
    Mix_CloseAudio();
    if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioInit_ = false;
    open_ = false;
    driver_.clear();
    for (auto& [id, v] : voices_) v.channel = -1;
    channelOwner_.clear();
}

int AudioSystem::play(Engine& engine, const std::string& clip, float volume, bool loop) {
    const auto& names = AudioClips::names();
    auto it = std::find(names.begin(), names.end(), clip);
    if (it == names.end()) {
        engine.log().error("Audio: there is no clip named '" + clip + "'");
        return -1;
    }
    // Finished voices are forgotten here rather than on a timer.
    for (auto it2 = voices_.begin(); it2 != voices_.end();)
        it2 = playing(it2->first) ? std::next(it2) : voices_.erase(it2);
    const int id = nextVoice_++;
    Voice& v = voices_[id];
    v.loop = loop;
    v.endsAt = now_ + clips_->duration(clip);
    if (open_) {
        auto* chunk = static_cast<Mix_Chunk*>(chunks_[size_t(it - names.begin())]);
        const int ch = chunk ? Mix_PlayChannel(-1, chunk, loop ? -1 : 0) : -1;
        if (ch >= 0) {
            if (size_t(ch) < channelOwner_.size()) {
                if (auto old = voices_.find(channelOwner_[size_t(ch)]); old != voices_.end() && old->first != id)
                    old->second.channel = -1;
                channelOwner_[size_t(ch)] = id;
            }
            Mix_Volume(ch, mixVolume(volume));
            v.channel = ch;
        }
    }
    return id;
}

void AudioSystem::stop(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const int ch = it->second.channel;
    if (open_ && ch >= 0 && size_t(ch) < channelOwner_.size() && channelOwner_[size_t(ch)] == voice) {
        Mix_HaltChannel(ch);
        channelOwner_[size_t(ch)] = -1;
    }
    voices_.erase(it);
}

bool AudioSystem::playing(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && (it->second.loop || now_ < it->second.endsAt);
}

void AudioSystem::setVolume(int voice, float volume) {
    auto it = voices_.find(voice);
    if (!open_ || it == voices_.end()) return;
    const int ch = it->second.channel;
    if (ch >= 0 && size_t(ch) < channelOwner_.size() && channelOwner_[size_t(ch)] == voice)
        Mix_Volume(ch, mixVolume(volume));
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
    applyListener();
}

void AudioSystem::applyListener() {
    if (!open_ || listening_ == appliedListening_) return;
    Mix_MasterVolume(listening_ ? MIX_MAX_VOLUME : 0);
    appliedListening_ = listening_;
}

void AudioSystem::applicationQuit(Engine&) { closeDevice(); }

}  // namespace mp
