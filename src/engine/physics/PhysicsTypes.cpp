/*
 * Enters the physics components in the type registry under the names by which they are looked up.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

void registerPhysicsTypes(TypeRegistry& types) {
    // The concrete colliders and joints name these two as their base in bind(), so the strings
    // here and there must stay the same.
    types.abstractType<Collider>("Collider");
    types.abstractType<Joint>("Joint");
    types.component<BoxCollider>("BoxCollider");
    types.component<CapsuleCollider>("CapsuleCollider");
    types.component<FixedJoint>("FixedJoint");
    types.component<HingeJoint>("HingeJoint");
    types.component<Rigidbody>("Rigidbody");
    types.component<SphereCollider>("SphereCollider");
}

}  // namespace mp
