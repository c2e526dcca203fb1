/*
 * Turns the component's fields into voices of the audio system, with the handle from the latest
 * play() in voice_ and -1 for none. update() passes later volume and pitch changes to that voice,
 * and stop() or disabling ends it. One-shots keep no handle, so nothing here can stop or adjust
 * them.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace mp {

AudioSystem* AudioSource::system() const { return engine().service<AudioSystem>(); }

// A volume that is not a number is silence: held to 0..1 it would stay NaN and reach the mixer.
float AudioSource::heardVolume() const {
    if (mute || !(volume > 0.0f)) return 0.0f;
    return std::min(volume, 1.0f);
}

void AudioSource::play() {
    AudioSystem* audio = system();
    if (!audio) return;
    // Comes before the name check, so an unknown clip still ends what was playing.
    stop();
    if (!AudioClips::known(clip)) {
        engine().log().error("Audio: " + transform().path() + " has no clip named '" + clip + "'");
        return;
    }
    // A muted source starts its voice too, at volume 0, so unmuting lets it be heard partway
    // through.
    appliedVolume_ = heardVolume();
    appliedPitch_ = pitch;
    voice_ = audio->play(engine(), clip, appliedVolume_, loop, pitch);
    ++playCount_;
}

void AudioSource::stop() {
    if (AudioSystem* audio = system(); audio && voice_ >= 0) audio->stop(voice_);
    voice_ = -1;
}

void AudioSource::playOneShot(const std::string& clipName) {
    AudioSystem* audio = system();
    if (!audio) return;
    if (!AudioClips::known(clipName)) {
        engine().log().error("Audio: " + transform().path() + " has no clip named '" + clipName + "'");
        return;
    }
    // No pitch is passed, so a one-shot plays at normal speed whatever this source's pitch.
    audio->play(engine(), clipName, heardVolume(), false);
    ++playCount_;
}

bool AudioSource::isPlaying() const {
    AudioSystem* audio = system();
    // voice_ stays set when a clip runs out by itself, so the audio system has to be asked.
    return audio && voice_ >= 0 && audio->playing(voice_);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

// Scripts change the volume at any time (the music keeper turns it down); follow it.
void AudioSource::update() {
    if (voice_ < 0) return;
    const float v = heardVolume();
    if (v != appliedVolume_) {
        appliedVolume_ = v;
        if (AudioSystem* audio = system()) audio->setVolume(voice_, v);
    }
    if (pitch != appliedPitch_) {
        appliedPitch_ = pitch;
        if (AudioSystem* audio = system()) audio->setPitch(voice_, pitch);
    }
}

void AudioSource::bind(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("loop", &AudioSource::loop);
    t.field("volume", &AudioSource::volume);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("mute", &AudioSource::mute);
    t.field("pitch", &AudioSource::pitch);
    t.readOnly("isPlaying", &AudioSource::isPlaying);
    t.readOnly("playCount", &AudioSource::playCount);
    t.op("play", &AudioSource::play);
    t.op("stop", &AudioSource::stop);
}

}  // namespace mp
