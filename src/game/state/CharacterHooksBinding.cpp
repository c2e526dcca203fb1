/*
 * Fills the character package's hooks with small functions over GameConstants. They capture
 * nothing and use the fields when called, so they stay valid across scene changes.
 */
#include "game/state/CharacterHooksBinding.h"

#include "engine/core/Engine.h"
#include "game/state/GameConstants.h"
#include "packages/character/CharacterHooks.h"

namespace mp {

void bindCharacterHooks(Engine& engine) {
    // Binding again merely assigns equivalent functions, so a scene's component may follow the
    // session's call.
    CharacterHooks& hooks = CharacterHooks::of(engine);
    hooks.onPlayerDeath = [] { GameConstants::isLevelFail = true; };
    hooks.onEnemyCounted = [] { GameConstants::enemyDeadCount += 1; };
    hooks.isPaused = [] { return GameConstants::pauseCheck; };
}

void CharacterHooksBinding::awake() { bindCharacterHooks(engine()); }

void CharacterHooksBinding::bind(TypeBuilder<CharacterHooksBinding>&) {}

}  // namespace mp
