/*
 * Makes the game state reachable by name through the type registry.
 */
#include "game/state/StateTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/state/Analytics.h"
#include "game/state/CharacterHooksBinding.h"
#include "game/state/GameConstants.h"
#include "game/state/NuvoAdHandler.h"

namespace mp {

void registerStateTypes(TypeRegistry& types) {
    types.component<CharacterHooksBinding>("CharacterHooksBinding");
    // These three have deleted constructors and static members, so they are registered as static
    // records, not as components to put on objects.
    types.staticRecord<GameConstants>("GameConstants");
    types.staticRecord<NuvoAdHandler>("NuvoAdHandler");
    types.staticRecord<Analytics>("Analytics");
}

}  // namespace mp
