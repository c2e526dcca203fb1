/*
 * Keeps the music and effects volumes as whole percentages in the store and mirrors them in texts
 * and bars. The up and down operations go through stepBy, the direct setters skip it, and both end
 * in store, which clamps, writes, flushes and then calls refresh. No copy of a volume lives in the
 * component: refresh and stepBy read the store again each time. The panel can be closed by its
 * operation or by the back key, which ends in the same call.
 */
#include "game/menus/VolumeSettings.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuSteps.h"

namespace mp {

void VolumeSettings::bind(TypeBuilder<VolumeSettings>& t) {
    t.field("panel", &VolumeSettings::panel, true);
    t.field("musicText", &VolumeSettings::musicText);
    t.field("effectsText", &VolumeSettings::effectsText);
    t.field("musicBar", &VolumeSettings::musicBar);
    t.field("effectsBar", &VolumeSettings::effectsBar);
    t.field("btnSound", &VolumeSettings::btnSound);
    t.field("step", &VolumeSettings::step);
    t.op("toggleSettingsPanel", &VolumeSettings::toggleSettingsPanel);
    t.op("musicUp", &VolumeSettings::musicUp);
    t.op("musicDown", &VolumeSettings::musicDown);
    t.op("effectsUp", &VolumeSettings::effectsUp);
    t.op("effectsDown", &VolumeSettings::effectsDown);
    t.op("setMusicVolume", &VolumeSettings::setMusicVolume);
    t.op("setEffectsVolume", &VolumeSettings::setEffectsVolume);
}

// A missing key or store reads as 100, and a stored number outside the range is pulled in, so 140
// reads as 100.
int VolumeSettings::stored(const char* key) const {
    return std::clamp(menu::storedInt(engine(), key, 100), 0, 100);
}

int VolumeSettings::musicVolume() const { return stored(AudioSystem::kMusicVolumeKey); }
int VolumeSettings::effectsVolume() const { return stored(AudioSystem::kEffectsVolumeKey); }

// Without a store it returns before refresh, so the texts and bars stay as they were.
void VolumeSettings::store(const char* key, int percent) {
    Store* s = engine().service<Store>();
    if (!s) {
        engine().log().error("VolumeSettings: no store, so the volume cannot be kept");
        return;
    }
    s->setInt(key, std::clamp(percent, 0, 100));
    s->flush();
    refresh();
}

void VolumeSettings::setMusicVolume(int percent) { store(AudioSystem::kMusicVolumeKey, percent); }
void VolumeSettings::setEffectsVolume(int percent) { store(AudioSystem::kEffectsVolumeKey, percent); }

// A step lands on the grid of `step`, so 95 goes up to 100 and down to 90.
void VolumeSettings::stepBy(const char* key, int direction) {
    menu::click(btnSound);
    // The lower bound also matters: a step of 0 would divide by zero below.
    const int s = std::clamp(step, 1, 100), now = stored(key);  // a step past 100 would only overflow
    // Integer division finds the grid line. With a step of 10, 90 goes up to (9 + 1) * 10 = 100
    // and down to 99 / 10 * 10 - 10 = 80. Results past the ends are left to the clamp in store: 0
    // steps down to -10 and is kept as 0, and with a step of 30, 100 steps up to 120 and is kept
    // as 100.
    store(key, direction > 0 ? (now / s + 1) * s : (now + s - 1) / s * s - s);
}

void VolumeSettings::musicUp() { stepBy(AudioSystem::kMusicVolumeKey, 1); }
void VolumeSettings::musicDown() { stepBy(AudioSystem::kMusicVolumeKey, -1); }
void VolumeSettings::effectsUp() { stepBy(AudioSystem::kEffectsVolumeKey, 1); }
void VolumeSettings::effectsDown() { stepBy(AudioSystem::kEffectsVolumeKey, -1); }

void VolumeSettings::toggleSettingsPanel(bool val) {
    menu::click(btnSound);
    // Refreshed before it is shown, so the panel opens with the stored values even if they changed
    // while it was hidden.
    if (val) refresh();
    menu::show(panel, val);
}

// Asks for activity in the hierarchy, so a panel under a hidden parent counts as closed, as does
// an unset one.
bool VolumeSettings::panelOpen() const {
    const GameObject* p = panel.get();
    return p && p->activeInHierarchy();
}

// Static, so the main menu can ask before it acts on the back key without holding a reference to
// this component.
bool VolumeSettings::anyOpen(Engine& engine) {
    for (VolumeSettings* v : engine.findObjectsOfType<VolumeSettings>())
        if (v->panelOpen()) return true;
    return false;
}

void VolumeSettings::refresh() {
    const int music = musicVolume(), effects = effectsVolume();
    if (Text* t = musicText.get()) t->text = std::to_string(music) + "%";
    if (Text* t = effectsText.get()) t->text = std::to_string(effects) + "%";
    // The bars take a fraction, so 35 percent becomes a fill of 0.35.
    if (Image* i = musicBar.get()) i->setFillAmount(music / 100.0f);
    if (Image* i = effectsBar.get()) i->setFillAmount(effects / 100.0f);
}

void VolumeSettings::start() { refresh(); }

// After every update, so the menu that opened the panel has already seen this back key as taken.
void VolumeSettings::lateUpdate() {
    const Input* in = engine().service<Input>();
    if (in && panelOpen() && in->backReleased()) toggleSettingsPanel(false);
}

}  // namespace mp
