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
    for (JointRec* j : jointList) {
        if (j->dirty) anyDirty = true;
        // A break force written while the joint holds (a script, a level making it weaker) counts
        // from this step on, as it would from the start.
        if (!j->constraint) continue;
        const float threshold = breakingImpulse(*j->j);
        if (threshold != j->threshold) j->constraint->setBreakingImpulseThreshold(j->threshold = threshold);
    }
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
            settlePose(*b, pos, rot);
        } else if (pos != b->lastPos || rot != b->lastRot) {
            // The game moved a dynamic body by hand: it goes there, keeping its velocity. What the
            // game left alone is still where the last step put it, though the transform shows a blend.
            if (pos == b->lastPos) pos = b->stepPos;
            if (rot == b->lastRot) rot = b->stepRot;
            if (b->blended) {
                Transform& tr = rb.transform();
                tr.setPosition(pos);
                tr.setRotation(rot);
                pos = tr.position();
                rot = tr.rotation();
            }
            const btTransform t = toBt(pos + rot * b->com, rot);
            b->body->setWorldTransform(t);
            b->body->setInterpolationWorldTransform(t);
            b->body->activate(true);
            b->lastPos = pos;
            b->lastRot = rot;
            settlePose(*b, pos, rot);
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
        if (!r->object->isActive()) world.updateSingleAabb(r->object.get());  // Bullet skips it: asleep
    }
}

void PhysicsWorldImpl::writeBackAfterStep() {
    for (BodyRec* b : bodyList) {
        if (!b->body || !b->inWorld || b->kinematic) continue;
        b->prevPos = b->stepPos;
        b->prevRot = b->stepRot;
        if (b->frozen) continue;
        Rigidbody& rb = *b->rb;
        btRigidBody& body = *b->body;
        const btTransform& t = body.getWorldTransform();
        const glm::quat rot = toGlm(t.getRotation());
        const glm::vec3 pos = toGlm(t.getOrigin()) - rot * b->com;
        if (!finite(pos) || !finite(rot) || !finite(body.getLinearVelocity()) || !finite(body.getAngularVelocity())) {
            logOnce(b->nanLogged, "Rigidbody on " + pathOf(rb) +
                                      ": the physics produced a non-finite pose; the body was put back at rest");
            const btTransform back = toBt(b->stepPos + b->stepRot * b->com, b->stepRot);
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
        if (!body.isActive() && pos == b->stepPos) continue;  // asleep: nothing to write
        Transform& tr = rb.transform();
        tr.setPosition(pos);
        tr.setRotation(rot);
        b->lastPos = b->stepPos = tr.position();
        b->lastRot = b->stepRot = tr.rotation();
        b->blended = false;
    }
}

void PhysicsWorldImpl::settlePose(BodyRec& b, const glm::vec3& pos, const glm::quat& rot) {
    b.stepPos = b.prevPos = pos;
    b.stepRot = b.prevRot = rot;
    b.blended = false;
}

void PhysicsWorldImpl::blendPoses(float alpha) {
    if (!(alpha >= 0.0f && alpha <= 1.0f)) return;
    for (BodyRec* b : bodyList) {
        if (!b->body || !b->inWorld || b->kinematic) continue;
        Transform& tr = b->rb->transform();
        // Moved by the game since our last write: that pose is a teleport for the next step to take.
        if (tr.position() != b->lastPos || tr.rotation() != b->lastRot) continue;
        const bool still = b->frozen || (b->prevPos == b->stepPos && b->prevRot == b->stepRot);
        if (!b->rb->interpolate || still) {
            if (!b->blended) continue;
            tr.setPosition(b->stepPos);
            tr.setRotation(b->stepRot);
            b->blended = false;
        } else {
            tr.setPosition(glm::mix(b->prevPos, b->stepPos, alpha));
            tr.setRotation(glm::slerp(b->prevRot, b->stepRot, alpha));
            b->blended = true;
        }
        b->lastPos = tr.position();
        b->lastRot = tr.rotation();
    }
}

void PhysicsWorldImpl::restoreStepPoses() {
    for (BodyRec* b : bodyList) {
        if (!b->blended) continue;
        b->blended = false;
        if (!b->body || !b->inWorld || b->kinematic) continue;
        // Only what the game has not set itself since our last write goes back; what it did set
        // keeps our old record, so the next step still sees it as moved.
        Transform& tr = b->rb->transform();
        if (tr.position() == b->lastPos) {
            tr.setPosition(b->stepPos);
            b->lastPos = tr.position();
        }
        if (tr.rotation() == b->lastRot) {
            tr.setRotation(b->stepRot);
            b->lastRot = tr.rotation();
        }
    }
}

}  // namespace mp
