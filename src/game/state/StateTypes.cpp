#include "game/state/StateTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/state/CharacterHooksBinding.h"
#include "game/state/GameConstants.h"

namespace mp {

void registerStateTypes(TypeRegistry& types) {
    types.component<CharacterHooksBinding>("CharacterHooksBinding");
    types.staticRecord<GameConstants>("GameConstants");
}

}  // namespace mp
