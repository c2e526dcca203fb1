#pragma once
// Plays one of the game's generated clips ("click", "crash", "siren", "explosion", "engine",
// "music", "transform", "punch", "footstep", "thud") from its object. Without a sound device it
// keeps the same playing state, silently.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class AudioSystem;

class AudioSource : public Component {
public:
    std::string clip;
    bool loop = false;
    float volume = 1.0f;  // 0..1
    bool playOnAwake = false;
    bool mute = false;
    float pitch = 1.0f;  // playback speed (the engine hum follows the car's speed); 0.25..4

    void play();
    void stop();
    // Plays the clip once more, over whatever this source is playing (button clicks).
    void playOneShot(const std::string& clipName);
    bool isPlaying() const;
    // How many times play or playOneShot started a sound since the source was made (a button's
    // click is heard once per tap).
    int playCount() const { return playCount_; }

    void onEnable() override;
    void onDisable() override;
    void update() override;

    static void bind(TypeBuilder<AudioSource>& t);

private:
    AudioSystem* system() const;
    float heardVolume() const;
    int voice_ = -1;
    int playCount_ = 0;
    float appliedVolume_ = -1.0f;
    float appliedPitch_ = 1.0f;
};

}  // namespace mp
