// Each step's traffic between the components and Bullet: settings written by name since the last
// step, poses in before the step (kinematic bodies, static colliders, triggers, teleports), poses
// out after it (dynamic bodies), with the guards that keep bad numbers out of every transform.
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace mp {

namespace {
std::string pathOf(const Component& c) { return c.gameObject().transform().path(); }
}  // namespace

void PhysicsWorldImpl::pollSettings() {
    for (ColliderRec* r : colliderList) {
        Collider& c = *r->c;
        if (r->dirty) continue;
        if (c.isTrigger != r->trigger || c.shapeKey() != r->key || c.center != r->center ||
            c.transform().parent() != r->parent) {
            r->dirty = true;
            anyDirty = true;
        }
    }
    for (BodyRec* b : bodyList) {
        if (!b->body) continue;
        if (b->rb->centerOfMass != b->comField) {
            b->dirty = true;
            anyDirty = true;
            continue;
        }
        applyBodySettings(*b, false);
    }
    for (JointRec* j : jointList)
        if (j->dirty) anyDirty = true;
    flush();
}

void PhysicsWorldImpl::syncBeforeStep(float dt) {
    for (BodyRec* b : bodyList) {
        if (!b->body || !b->inWorld) continue;
        Rigidbody& rb = *b->rb;
        glm::vec3 pos;
        glm::quat rot;
        bodyPose(*b, pos, rot);
        if (!finite(pos) || !finite(rot)) {
            logOnce(b->nanLogged, "Rigidbody on " + pathOf(rb) + ": its transform is not a finite pose; ignored");
            continue;
        }
        if (b->kinematic) {
            b->body->setWorldTransform(toBt(pos + rot * b->com, rot));
            b->lastPos = pos;
            b->lastRot = rot;
        } else if (pos != b->lastPos || rot != b->lastRot) {
            // The game moved a dynamic body by hand: it goes there, keeping its velocity.
            const btTransform t = toBt(pos + rot * b->com, rot);
            b->body->setWorldTransform(t);
            b->body->setInterpolationWorldTransform(t);
            b->body->activate(true);
            b->lastPos = pos;
            b->lastRot = rot;
            if (b->frozen && pos.y >= kWorldFloorY) {
                b->frozen = false;
                rb.outOfWorld_ = false;
                b->fellLogged = false;
                b->body->forceActivationState(ACTIVE_TAG);
            }
        }
        b->preStepVelocity = toGlm(b->body->getLinearVelocity());
    }
    for (ColliderRec* r : colliderList) {
        if (!r->object) continue;
        Collider& c = *r->c;
        const glm::mat4 m = c.transform().localToWorld();
        if (m == r->lastPose) continue;
        glm::vec3 pos, scale;
        glm::quat rot;
        decompose(m, pos, rot, scale);
        if (!finite(pos) || !finite(rot)) {
            logOnce(r->nanLogged, c.typeName() + " on " + pathOf(c) + ": its transform is not a finite pose; ignored");
            continue;
        }
        if (glm::any(glm::greaterThan(glm::abs(scale - r->lastScale), glm::vec3(1e-5f)))) {
            resolveCollider(*r);  // a new size needs a new shape
            continue;
        }
        r->lastPose = m;
        r->object->setWorldTransform(toBt(glm::vec3(m * glm::vec4(c.center, 1.0f)), rot));
    }
}

void PhysicsWorldImpl::writeBackAfterStep() {
    for (BodyRec* b : bodyList) {
        if (!b->body || !b->inWorld || b->kinematic || b->frozen) continue;
        Rigidbody& rb = *b->rb;
        btRigidBody& body = *b->body;
        const btTransform& t = body.getWorldTransform();
        const glm::quat rot = toGlm(t.getRotation());
        const glm::vec3 pos = toGlm(t.getOrigin()) - rot * b->com;
        if (!finite(pos) || !finite(rot) || !finite(body.getLinearVelocity()) || !finite(body.getAngularVelocity())) {
            logOnce(b->nanLogged, "Rigidbody on " + pathOf(rb) +
                                      ": the physics produced a non-finite pose; the body was put back at rest");
            const btTransform back = toBt(b->lastPos + b->lastRot * b->com, b->lastRot);
            body.setWorldTransform(back);
            body.setInterpolationWorldTransform(back);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.clearForces();
            continue;
        }
        if (pos.y < kWorldFloorY) {
            if (!b->fellLogged) {
                b->fellLogged = true;
                engine->log().warning("Rigidbody on " + pathOf(rb) + " fell out of the world (y " +
                                      std::to_string(pos.y) + "); it is frozen there");
            }
            b->frozen = true;
            rb.outOfWorld_ = true;
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.forceActivationState(DISABLE_SIMULATION);
        }
        if (!body.isActive() && pos == b->lastPos) continue;  // asleep: nothing to write
        Transform& tr = rb.transform();
        tr.setPosition(pos);
        tr.setRotation(rot);
        b->lastPos = tr.position();
        b->lastRot = tr.rotation();
    }
}

}  // namespace mp
