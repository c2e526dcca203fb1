/*
 * Registers the Animator component with the type registry under its own name.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animator.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

void registerAnimTypes(TypeRegistry& types) {
    types.component<Animator>("Animator");
}

}  // namespace mp
