/*
 * Ties a component to a Bullet body that the physics world builds later and that is reached
 * through a record. Enabling hands the component to the world; disabling or destroying takes it
 * out again. Velocities go to the Bullet body when it exists and is dynamic, and otherwise wait in
 * the pending fields. Forces and torques have no such store, so they ask the world to build the
 * body first and are dropped if there is still no dynamic one. The isKinematic field can change
 * before the record's own flag follows, so the writing methods test both.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

namespace {
// The header holds the record as a bare void pointer; a null one stays null through the cast, so
// callers test the result.
BodyRec* rec(void* p) { return static_cast<BodyRec*>(p); }
}  // namespace

void Rigidbody::bind(TypeBuilder<Rigidbody>& t) {
    t.check(&Rigidbody::validate);
    t.field("mass", &Rigidbody::mass);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("freezeRotation", &Rigidbody::freezeRotation);
    t.field("freezeRotationX", &Rigidbody::freezeRotationX);
    t.field("freezeRotationY", &Rigidbody::freezeRotationY);
    t.field("freezeRotationZ", &Rigidbody::freezeRotationZ);
    t.field("centerOfMass", &Rigidbody::centerOfMass);
    t.field("interpolate", &Rigidbody::interpolate);
}

std::string Rigidbody::validate() const {
    const std::string at = "Rigidbody on " + gameObject().transform().path() + ": ";
    // A NaN compares false with everything, so the range test alone would let it pass; isfinite
    // stops both NaN and infinity.
    if (!std::isfinite(mass) || mass <= 0.0f) return at + "mass must be above 0 (is " + std::to_string(mass) + ")";
    if (!std::isfinite(drag) || drag < 0.0f) return at + "drag must be 0 or more (is " + std::to_string(drag) + ")";
    if (!std::isfinite(angularDrag) || angularDrag < 0.0f)
        return at + "angularDrag must be 0 or more (is " + std::to_string(angularDrag) + ")";
    if (!finite(centerOfMass)) return at + "centerOfMass must be a finite point";
    return {};
}

void Rigidbody::awake() {
    const std::string problem = validate();
    if (!problem.empty()) {
        engine().log().error(problem + "; the body is disabled");
        invalid_ = true;
        setEnabled(false);
    }
}

void Rigidbody::onEnable() {
    world_ = engine().service<PhysicsWorld>();
    if (!world_) {
        engine().log().error("Rigidbody on " + gameObject().transform().path() +
                             ": there is no PhysicsWorld service; the body does not move");
        // With no world there is no record either, so velocities are merely stored and forces
        // dropped.
        return;
    }
    world_->impl().add(*this);
}

void Rigidbody::onDisable() {
    if (world_) world_->impl().remove(*this);
}

void Rigidbody::onDestroy() {
    // onDisable leaves world_ set, so destroying a disabled component calls remove a second time;
    // remove has to accept a body it has already let go.
    if (world_) world_->impl().remove(*this);
    world_ = nullptr;
}

btRigidBody* Rigidbody::bulletBody() const {
    auto* r = rec(record_);
    return r ? r->body.get() : nullptr;
}

std::shared_ptr<btRigidBody> Rigidbody::bulletBodyShared() const {
    auto* r = rec(record_);
    return r ? r->body : nullptr;
}

void Rigidbody::applySettings() {
    auto* r = rec(record_);
    // Without a body there is nothing to push; the fields themselves hold the values until the
    // world reads them.
    if (r && r->body && world_) world_->impl().applyBodySettings(*r, false);
}

glm::vec3 Rigidbody::velocity() const {
    auto* r = rec(record_);
    // A body switched to kinematic by a plain field write counts as kinematic here before its
    // record follows, matching setVelocity, which stores to the pending value from that moment.
    if (!r || !r->body || (isKinematic && !r->kinematic)) return pendingVelocity_;
    // After setVelocity({5, 0, 0}) on a kinematic body this gives back {5, 0, 0}, though the body
    // has not received it. A pending zero means nothing is waiting, so the body's own velocity
    // answers.
    if (r->kinematic && pendingVelocity_ != glm::vec3(0.0f)) return pendingVelocity_;
    return toGlm(r->body->getLinearVelocity());
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    if (!finite(v)) {
        engine().log().error("Rigidbody on " + gameObject().transform().path() + ": a non-finite velocity was ignored");
        return;
    }
    auto* r = rec(record_);
    if (r && r->body && !r->kinematic && !isKinematic) {
        r->body->setLinearVelocity(toBt(v));
        // Setting a velocity does not wake a sleeping Bullet body, and a sleeping body is not
        // moved by the step.
        r->body->activate(true);
    } else {
        pendingVelocity_ = v;  // given to the body when it is built or made dynamic
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    auto* r = rec(record_);
    if (!r || !r->body) return pendingAngular_;
    return toGlm(r->body->getAngularVelocity());
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    if (!finite(w)) {
        engine().log().error("Rigidbody on " + gameObject().transform().path() +
                             ": a non-finite angular velocity was ignored");
        return;
    }
    auto* r = rec(record_);
    if (r && r->body && !r->kinematic && !isKinematic) {
        r->body->setAngularVelocity(toBt(w));
        r->body->activate(true);
    } else {
        pendingAngular_ = w;
    }
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    // The NaN point is a marker: addForceAtPosition takes a point that is not finite to mean a
    // push through the centre of mass, with no spin.
    addForceAtPosition(force, glm::vec3(std::nanf("")), mode);
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    if (!finite(force)) {
        engine().log().error("Rigidbody on " + gameObject().transform().path() + ": a non-finite force was ignored");
        return;
    }
    // A force given right after enabling would be lost, since the body is not built yet. The
    // record is read after the flush because the flush may create it.
    if (world_ && !bulletBody()) world_->flush();
    auto* r = rec(record_);
    if (!r || !r->body || r->kinematic || isKinematic) return;
    btRigidBody& b = *r->body;
    const bool central = !finite(worldPoint);
    // Bullet wants the offset from the centre of mass along world axes, not the world point
    // itself.
    const btVector3 rel = central ? btVector3(0, 0, 0) : toBt(worldPoint) - b.getCenterOfMassPosition();
    btVector3 f = toBt(force);
    // Bullet knows only forces, gathered until the step, and impulses, which change velocity at
    // once. The two modes that ignore mass are scaled by it and fall through: at mass 1500, a
    // VelocityChange of 3 becomes an impulse of 4500, which Bullet divides by 1500 to give 3 m/s
    // again.
    switch (mode) {
    case ForceMode::Acceleration:
        f *= r->mass;
        [[fallthrough]];
    case ForceMode::Force:
        if (central) b.applyCentralForce(f);
        else b.applyForce(f, rel);
        break;
    case ForceMode::VelocityChange:
        f *= r->mass;
        [[fallthrough]];
    case ForceMode::Impulse:
        if (central) b.applyCentralImpulse(f);
        else b.applyImpulse(f, rel);
        break;
    }
    b.activate(true);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (!finite(torque)) {
        engine().log().error("Rigidbody on " + gameObject().transform().path() + ": a non-finite torque was ignored");
        return;
    }
    if (world_ && !bulletBody()) world_->flush();
    auto* r = rec(record_);
    if (!r || !r->body || r->kinematic || isKinematic) return;
    btRigidBody& b = *r->body;
    const btVector3 t = toBt(torque);
    switch (mode) {
    case ForceMode::Force: b.applyTorque(t); break;
    // Bullet stores the inverse inertia, so inverting it gives the inertia in world axes, the
    // angular counterpart of mass. About an axis with inertia 2000, an acceleration of 0.5 needs a
    // torque of 1000.
    case ForceMode::Acceleration: b.applyTorque(b.getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: b.applyTorqueImpulse(b.getInvInertiaTensorWorld().inverse() * t); break;
    }
    b.activate(true);
}

glm::vec3 Rigidbody::pointVelocity(const glm::vec3& worldPoint) const {
    auto* r = rec(record_);
    if (!r || !r->body) return pendingVelocity_;
    // Despite its name, the Bullet call takes a world-axes offset from the centre of mass and
    // returns linear velocity plus spin cross offset. Moving at (10, 0, 0) with spin (0, 2, 0), a
    // point at offset (0, 0, 1) has velocity (12, 0, 0).
    return toGlm(r->body->getVelocityInLocalPoint(toBt(worldPoint) - r->body->getCenterOfMassPosition()));
}

}  // namespace mp
