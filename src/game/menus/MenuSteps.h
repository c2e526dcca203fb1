#pragma once
// The few steps every menu screen repeats: show or hide an object, play a click, read or write a
// stored integer, load a scene at the end of the frame. A missing store reads as the default.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/store/Store.h"

namespace mp::menu {

inline void show(const ObjectRef& r, bool active) {
    if (GameObject* go = r.get()) go->setActive(active);
}

inline void click(const Ref<AudioSource>& sound) {
    if (AudioSource* s = sound.get()) s->play();
}

inline int storedInt(Engine& engine, const std::string& key, int fallback) {
    Store* store = engine.service<Store>();
    return store ? store->getInt(key, fallback) : fallback;
}

}  // namespace mp::menu
