#include "engine/physics/FixedJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

void FixedJoint::bind(TypeBuilder<FixedJoint>& t) { t.base("Joint"); }

btTypedConstraint* FixedJoint::makeConstraint(btRigidBody& a, btRigidBody* b) const {
    // One world frame at the anchor, seen from each body: the pair keeps its present relative pose.
    const btTransform anchorWorld(btQuaternion::getIdentity(), toBt(transform().transformPoint(anchor)));
    const btTransform inA = a.getWorldTransform().inverse() * anchorWorld;
    btRigidBody& other = b ? *b : btTypedConstraint::getFixedBody();
    const btTransform inB = b ? b->getWorldTransform().inverse() * anchorWorld : anchorWorld;
    return new btFixedConstraint(a, other, inA, inB);
}

}  // namespace mp
