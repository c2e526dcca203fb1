/*
 * Static calls look the service up and do nothing when it or the hook is absent; only `of` creates
 * it.
 */
#include "packages/character/CharacterHooks.h"

#include "engine/core/Engine.h"

namespace mp {

CharacterHooks& CharacterHooks::of(Engine& engine) {
    if (auto* h = engine.service<CharacterHooks>()) return *h;
    return engine.emplaceService<CharacterHooks>();
}

bool CharacterHooks::enemiesHold(Engine& engine) {
    // Only an exact zero counts as stopped: at a timeScale of 0.1 the hook decides.
    if (engine.time().timeScale == 0.0f) return true;
    auto* h = engine.service<CharacterHooks>();
    return h && h->isPaused && h->isPaused();
}

void CharacterHooks::playerDied(Engine& engine) {
    auto* h = engine.service<CharacterHooks>();
    if (h && h->onPlayerDeath) h->onPlayerDeath();
}

void CharacterHooks::enemyCounted(Engine& engine) {
    auto* h = engine.service<CharacterHooks>();
    if (h && h->onEnemyCounted) h->onEnemyCounted();
}

}  // namespace mp
