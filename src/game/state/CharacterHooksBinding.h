#pragma once
// Connects the character package's three hooks to the game state: the player's death fails the
// level, an enemy's animated death counts a kill, and enemies hold still while the game is paused.
// The session calls bindCharacterHooks once; a scene may instead carry this component.
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Engine;

// Fills the engine's CharacterHooks (adding the service if needed) from GameConstants.
void bindCharacterHooks(Engine& engine);

class CharacterHooksBinding : public Component {
public:
    void awake() override;
    static void bind(TypeBuilder<CharacterHooksBinding>& t);
};

}  // namespace mp
