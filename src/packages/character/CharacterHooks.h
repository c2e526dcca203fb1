#pragma once
// Where the character package tells the game about deaths and asks whether enemies must hold
// still. The game fills these in (the package never reaches into the game); an empty hook is
// simply not called, and an empty isPaused means "not paused".
#include <functional>

#include "engine/core/Service.h"

namespace mp {

class Engine;

class CharacterHooks : public Service {
public:
    // Called first thing when the player's character dies, before any of its death handling.
    std::function<void()> onPlayerDeath;
    // Called once for each enemy whose death plays as an animation (with or without a ragdoll);
    // an enemy that dies as a pure ragdoll is not counted.
    std::function<void()> onEnemyCounted;
    // While true, the enemies' per-frame root-motion step does nothing.
    std::function<bool()> isPaused;

    // The engine's hooks, added on first use.
    static CharacterHooks& of(Engine& engine);
    // True while enemies must hold still: the clock is stopped or the game says it is paused.
    // These three are safe when no hooks service exists.
    static bool enemiesHold(Engine& engine);
    static void playerDied(Engine& engine);
    static void enemyCounted(Engine& engine);
};

}  // namespace mp
