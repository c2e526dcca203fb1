/*
 * Enrols each listener with the audio system as it awakes; without that service nothing happens.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace mp {

void AudioListener::awake() {
    if (auto* audio = engine().service<AudioSystem>()) audio->addListener(*this);
}

void AudioListener::bind(TypeBuilder<AudioListener>&) {}

}  // namespace mp
