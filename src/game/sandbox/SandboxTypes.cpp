/*
 * Enters the sandbox components in the type registry, pairing each class with a name.
 */
#include "game/sandbox/SandboxTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/sandbox/SandboxClock.h"
#include "game/sandbox/SandboxKeeper.h"
#include "game/sandbox/SandboxRoutine.h"
#include "game/sandbox/SandboxSceneChanger.h"
#include "game/sandbox/SandboxTicker.h"
#include "game/sandbox/SandboxVolley.h"

namespace mp {

// The name is a string of its own: renaming a class leaves its registered name as it was. A new
// sandbox component needs a line here to be registered with the others.
void registerSandboxTypes(TypeRegistry& types) {
    types.component<SandboxClock>("SandboxClock");
    types.component<SandboxKeeper>("SandboxKeeper");
    types.component<SandboxRoutine>("SandboxRoutine");
    types.component<SandboxSceneChanger>("SandboxSceneChanger");
    types.component<SandboxTicker>("SandboxTicker");
    types.component<SandboxVolley>("SandboxVolley");
}

}  // namespace mp
