/*
 * Checks a hinge's settings and builds the Bullet constraint from the bodies' present poses.
 * Anchor and axis are taken to world space first, then into each body's own frame, so both sides
 * describe the same line.
 */
#include "engine/physics/HingeJoint.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

void HingeJoint::bind(TypeBuilder<HingeJoint>& t) {
    t.base("Joint");
    t.field("axis", &HingeJoint::axis);
    t.field("useLimits", &HingeJoint::useLimits);
    t.field("minAngle", &HingeJoint::minAngle);
    t.field("maxAngle", &HingeJoint::maxAngle);
}

std::string HingeJoint::validate() const {
    std::string base = Joint::validate();
    if (!base.empty()) return base;
    const float length = glm::length(axis);  // infinite when a component is huge, though each is finite
    if (!finite(axis) || !std::isfinite(length) || length < 1e-6f)
        return where() + ": axis must be a non-zero direction of finite length";
    // Written as a negated <= so that a NaN angle is refused too.
    if (useLimits && !(minAngle <= maxAngle)) return where() + ": minAngle must not be above maxAngle";
    return {};
}

btTypedConstraint* HingeJoint::makeConstraint(btRigidBody& a, btRigidBody* b) const {
    const btVector3 pivot = toBt(transform().transformPoint(anchor));
    // normalize() relies on validate() having refused a zero axis.
    const btVector3 axisWorld = toBt(glm::normalize(transform().transformDirection(axis)));
    const btTransform& ta = a.getWorldTransform();
    const btVector3 pivotA = ta.inverse() * pivot;
    // An axis is a direction, so only the rotation applies; for a rotation matrix the transpose is
    // the inverse.
    const btVector3 axisA = ta.getBasis().transpose() * axisWorld;
    btHingeConstraint* hinge = nullptr;
    if (b) {
        const btTransform& tb = b->getWorldTransform();
        hinge = new btHingeConstraint(a, *b, pivotA, tb.inverse() * pivot, axisA, tb.getBasis().transpose() * axisWorld);
    } else {
        // Bullet's one-body form hinges the body to the world where it now stands.
        hinge = new btHingeConstraint(a, pivotA, axisA);
    }
    if (useLimits) hinge->setLimit(glm::radians(minAngle), glm::radians(maxAngle));
    return hinge;
}

}  // namespace mp
