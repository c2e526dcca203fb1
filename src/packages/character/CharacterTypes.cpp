/*
 * Registers five components of the character package with the type registry, each under a string
 * equal to its class name; the order of the calls carries no meaning here.
 */
#include "packages/character/CharacterTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "packages/character/CharacterMotor.h"
#include "packages/character/EnemyAI.h"
#include "packages/character/Health.h"
#include "packages/character/Ragdoll.h"
#include "packages/character/RobotController.h"

namespace mp {

void registerCharacterTypes(TypeRegistry& types) {
    types.component<CharacterMotor>("CharacterMotor");
    types.component<EnemyAI>("EnemyAI");
    types.component<Health>("Health");
    types.component<Ragdoll>("Ragdoll");
    types.component<RobotController>("RobotController");
}

}  // namespace mp
