/*
 * Ties a collider component's life to the physics world: awake() checks the settings, onEnable()
 * finds the world and adds the collider, and onDisable() and onDestroy() take it out. world_ stays
 * null if no PhysicsWorld service was found, which turns the removals into no-ops.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

void Collider::bind(TypeBuilder<Collider>& t) {
    t.check(&Collider::loadCheck);
    t.field("isTrigger", &Collider::isTrigger);
    t.field("center", &Collider::center);
}

std::string Collider::where() const { return typeName() + " on " + gameObject().transform().path(); }

std::string Collider::loadCheck() const {
    std::string problem = validate();
    if (!problem.empty()) return problem;
    glm::vec3 pos, scale;
    glm::quat rot;
    decompose(transform().localToWorld(), pos, rot, scale);
    // The trial shape is dropped at once; only whether it could be built matters.
    if (makeShape(scale)) return {};
    return where() + ": its shape cannot be built at its world scale (" + std::to_string(scale.x) + ", " +
           std::to_string(scale.y) + ", " + std::to_string(scale.z) + ")";
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

void Collider::awake() {
    const std::string problem = validate();
    if (!problem.empty()) {
        engine().log().error(problem + "; the collider is disabled");
        // A bad collider is reported once with its path and switched off, leaving the object's
        // other components alone.
        invalid_ = true;
        setEnabled(false);
    }
}

void Collider::onEnable() {
    world_ = engine().service<PhysicsWorld>();
    if (!world_) {
        engine().log().error(where() + ": there is no PhysicsWorld service; the collider is not simulated");
        return;
    }
    world_->impl().add(*this);
}

void Collider::onDisable() {
    if (world_) world_->impl().remove(*this);
}

void Collider::onDestroy() {
    // A collider disabled earlier still has world_ set, so remove() has to accept one it has
    // already let go.
    if (world_) world_->impl().remove(*this);
    world_ = nullptr;
}

}  // namespace mp
