#pragma once
// Every type of the game, registered by one call per folder in layer order: the engine's libraries,
// then the packages, then the game's folders, so a base is registered before anything derived from it.
#include "engine/reflect/TypeRegistry.h"

namespace mp {

void registerGameTypes(TypeRegistry& types);

// The game's registry, filled by registerGameTypes on first use and kept for the whole run. Each
// session gives it to its engine; scenario scripts, which are checked before any engine exists,
// read it here.
const TypeRegistry& gameTypes();

}  // namespace mp
