#pragma once
// The player's two volumes, music and effects, on a small panel that the main menu and the pause
// panel open. Each is a percentage in the store ("musicVolume", "effectsVolume", 100 when absent),
// stepped by the panel's buttons, written and flushed at once. The mixer reads the store every
// frame, so a step is heard straight away and the next launch starts with it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class AudioSource;
class Image;
class Text;

class VolumeSettings : public Component {
public:
    ObjectRef panel;            // shown by toggleSettingsPanel; the buttons live on it
    Ref<Text> musicText;        // "70%"
    Ref<Text> effectsText;
    Ref<Image> musicBar;        // fill amount = the volume
    Ref<Image> effectsBar;
    Ref<AudioSource> btnSound;  // the click of every button
    int step = 10;              // percent per press

    void toggleSettingsPanel(bool val);
    void musicUp();
    void musicDown();
    void effectsUp();
    void effectsDown();
    void setMusicVolume(int percent);
    void setEffectsVolume(int percent);

    // The stored volumes in percent, as the mixer reads them (100 without a store).
    int musicVolume() const;
    int effectsVolume() const;
    bool panelOpen() const;
    // Whether any settings panel covers the screen (the main menu's back key then closes it
    // rather than opening the exit screen).
    static bool anyOpen(Engine& engine);

    void start() override;
    void lateUpdate() override;

    static void bind(TypeBuilder<VolumeSettings>& t);

private:
    int stored(const char* key) const;
    void store(const char* key, int percent);
    void stepBy(const char* key, int direction);
    void refresh();
};

}  // namespace mp
