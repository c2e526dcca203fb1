/*
 * Registers this folder's component types with the type registry under the names given as strings.
 */
#include "packages/motion/MotionTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "packages/motion/ConstantMotion.h"
#include "packages/motion/SplineMover.h"

namespace mp {

void registerMotionTypes(TypeRegistry& types) {
    types.component<ConstantMotion>("ConstantMotion");
    types.component<SplineMover>("SplineMover");
}

}  // namespace mp
