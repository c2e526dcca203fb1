/*
 * Checks a joint's common settings and ties its life to the physics world, which it joins in
 * onEnable() and leaves in onDisable() or onDestroy(). Derived joints extend validate() and supply
 * the constraint.
 */
#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

void Joint::bind(TypeBuilder<Joint>& t) {
    // The same check serves scene loading and awake().
    t.check(&Joint::validate);
    t.field("connectedBody", &Joint::connectedBody);
    t.field("anchor", &Joint::anchor);
    t.field("breakForce", &Joint::breakForce);
    t.field("enableCollision", &Joint::enableCollision);
}

std::string Joint::where() const { return typeName() + " on " + gameObject().transform().path(); }

std::string Joint::validate() const {
    Rigidbody* own = gameObject().getComponent<Rigidbody>();
    if (!own) return where() + ": a joint needs a Rigidbody on its own object";
    // An empty connectedBody passes, since own is known to be non-null by now; it means the world.
    if (connectedBody.get() == own) return where() + ": connectedBody is the joint's own body";
    // NaN needs its own test because NaN < 0 is false. Infinity, the default, is accepted.
    if (std::isnan(breakForce) || breakForce < 0.0f)
        return where() + ": breakForce must be 0 or more (is " + std::to_string(breakForce) + ")";
    if (!finite(anchor)) return where() + ": anchor must be a finite point";
    return {};
}

void Joint::awake() {
    const std::string problem = validate();
    if (!problem.empty()) {
        engine().log().error(problem + "; the joint is disabled");
        invalid_ = true;
        setEnabled(false);
    }
}

void Joint::onEnable() {
    world_ = engine().service<PhysicsWorld>();
    if (!world_) {
        engine().log().error(where() + ": there is no PhysicsWorld service; the joint holds nothing");
        return;
    }
    world_->impl().add(*this);
}

void Joint::onDisable() {
    if (world_) world_->impl().remove(*this);
}

void Joint::onDestroy() {
    // world_ survives a disable, so remove() may be called again for a joint already taken out.
    if (world_) world_->impl().remove(*this);
    world_ = nullptr;
}

}  // namespace mp
