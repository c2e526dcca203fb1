/*
 * Turns collider, rigidbody and joint components into objects in one Bullet world. Registering a
 * component creates a heap-held record and raises a dirty flag; flush() later does the building,
 * colliders first, then bodies, then joints, because each stage uses what the one before produced.
 * A solid collider under a registered body becomes one shape of that body, while static colliders
 * and triggers get a Bullet object of their own. Removal acts at once instead, taking constraints,
 * pairs and world entries away before the record they refer to is freed.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RidingTriggerFilter.h"
#include "engine/physics/Rigidbody.h"

namespace mp {

namespace {

std::string pathOf(const Component& c) { return c.gameObject().transform().path(); }

// Erases the first match and keeps the order of the rest; a value that is not there is ignored.
template <class V, class T>
void eraseValue(V& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

// An empty answer from validate() means the settings themselves look fine, so the message then
// blames the scale.
std::string shapeProblem(const Collider& c) {
    std::string why = c.validate();
    if (why.empty()) why = c.typeName() + " on " + pathOf(c) + ": its shape cannot be built at this scale";
    return why + "; it takes no part in physics";
}

}  // namespace

// Maps the shape index of a contact point back to a collider. Can return null, so callers must
// check.
ColliderRec* Host::colliderAt(int index) const {
    if (kind != Kind::Body) return single;
    if (!body) return nullptr;
    const auto& owners = body->shapeOwners;
    // With one owner the index is ignored: for a shape that is no compound Bullet does not report
    // a child number there. With several, the index is the child's place in the compound, which
    // buildBody keeps equal to its place in shapeOwners.
    if (owners.size() == 1) return owners[0];
    if (index < 0 || index >= static_cast<int>(owners.size())) return nullptr;
    return owners[static_cast<size_t>(index)];
}

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& o) : owner(o) {
    // The same value PhysicsWorld::gravity_ starts with, so both agree before the first
    // setGravity.
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet refreshes the boxes of what moves (bodies awake, triggers); static geometry sleeps, and
    // the one the game moves has its box refreshed where its pose is handed over (syncBeforeStep).
    // Refreshing all of it every step was a tenth of a headless frame.
    world.setForceUpdateAllAabbs(false);
    RidingTriggerFilter::install(dispatcher, config);
}

PhysicsWorldImpl::~PhysicsWorldImpl() { clearAll(); }

// Joints go first because their constraints refer to bodies, and the records are freed last
// because detachCollider still reaches into the body's record. The components may live on, so
// their back pointers are nulled. Trigger pairs are dropped without exit callbacks.
void PhysicsWorldImpl::clearAll() {
    for (auto* j : jointList) {
        dropJoint(*j);
        j->j->record_ = nullptr;
        j->j->world_ = nullptr;
    }
    for (auto* c : colliderList) {
        detachCollider(*c);
        c->c->record_ = nullptr;
        c->c->world_ = nullptr;
    }
    for (auto* b : bodyList) {
        removeBodyFromWorld(*b);
        b->rb->record_ = nullptr;
        b->rb->world_ = nullptr;
    }
    triggerPairs.clear();
    contactPairs.clear();
    jointList.clear();
    colliderList.clear();
    bodyList.clear();
    joints.clear();
    colliders.clear();
    bodies.clear();
}

// The engine is learned from the first component added; until then messages are dropped.
void PhysicsWorldImpl::error(const std::string& text) {
    if (engine) engine->log().error(text);
}

// The flag sits in the component's record, so a component that is removed and added again gets a
// new record and may report again.
void PhysicsWorldImpl::logOnce(bool& flag, const std::string& text) {
    if (flag) return;
    flag = true;
    error(text);
}

// --- registration ------------------------------------------------------------------------------

void PhysicsWorldImpl::add(Collider& c) {
    if (colliders.count(&c)) return;
    engine = &c.engine();
    auto rec = std::make_unique<ColliderRec>();
    rec->c = &c;
    // Colliders, bodies and joints draw from one counter. Contact pairs are keyed by host id, and
    // a host may be a body or a lone collider, so separate counters could give two different pairs
    // the same key.
    rec->id = nextId++;
    rec->host.single = rec.get();
    rec->host.id = rec->id;
    // The raw pointers here and in the list stay valid as the map grows, because the record itself
    // is on the heap.
    c.record_ = rec.get();
    colliderList.push_back(rec.get());
    colliders[&c] = std::move(rec);
    anyDirty = true;
}

void PhysicsWorldImpl::remove(Collider& c) {
    auto it = colliders.find(&c);
    if (it == colliders.end()) return;
    ColliderRec& r = *it->second;
    // Pairs go while the record is still whole, since the exit callbacks are sent from in here.
    // The map entry goes last, because erasing it frees the record that the list and the pairs
    // point to.
    dropPairsOf(r, true);
    detachCollider(r);
    c.record_ = nullptr;
    eraseValue(colliderList, &r);
    colliders.erase(it);
}

void PhysicsWorldImpl::add(Rigidbody& rb) {
    if (bodies.count(&rb)) return;
    engine = &rb.engine();
    auto rec = std::make_unique<BodyRec>();
    rec->rb = &rb;
    rec->id = nextId++;
    rec->host.kind = Host::Kind::Body;
    rec->host.body = rec.get();
    rec->host.id = rec->id;
    rb.record_ = rec.get();
    bodyList.push_back(rec.get());
    bodies[&rb] = std::move(rec);
    // Colliders below that were static or waiting now belong to this body.
    std::vector<Collider*> below;
    rb.gameObject().getComponentsInChildren<Collider>(below, true);
    // resolveCollider then works out anew which body each one belongs to. Colliders without a
    // record are not registered and are skipped.
    for (Collider* c : below)
        if (auto* cr = static_cast<ColliderRec*>(c->record_)) cr->dirty = true;
    // A joint may have been waiting for this body at either end, so all of them are built again at
    // the next flush.
    for (auto* j : jointList) j->dirty = true;
    anyDirty = true;
}

void PhysicsWorldImpl::remove(Rigidbody& rb) {
    auto it = bodies.find(&rb);
    if (it == bodies.end()) return;
    BodyRec& b = *it->second;
    // A Bullet constraint holds references to its bodies, so it must be gone before the body is.
    // The joint stays registered and dirty, and is rebuilt if a body comes back.
    for (auto* j : jointList)
        if (j->a == &b || j->b == &b) {
            dropJoint(*j);
            j->dirty = true;
        }
    for (ColliderRec* c : colliderList)
        if (c->body == &b) {
            // A trigger riding on this body loses its carrier; a solid one loses its host.
            if (!c->object) dropPairsOf(*c, true);
            c->body = nullptr;
            c->host.body = nullptr;
            c->dirty = true;
        }
    b.children.clear();
    b.shapeOwners.clear();
    dropContactsOf(b.host);
    removeBodyFromWorld(b);
    rb.record_ = nullptr;
    rb.outOfWorld_ = false;
    eraseValue(bodyList, &b);
    bodies.erase(it);
    anyDirty = true;
}

void PhysicsWorldImpl::add(Joint& j) {
    if (joints.count(&j)) return;
    engine = &j.engine();
    auto rec = std::make_unique<JointRec>();
    rec->j = &j;
    rec->id = nextId++;
    j.record_ = rec.get();
    jointList.push_back(rec.get());
    joints[&j] = std::move(rec);
    anyDirty = true;
}

void PhysicsWorldImpl::remove(Joint& j) {
    auto it = joints.find(&j);
    if (it == joints.end()) return;
    dropJoint(*it->second);
    j.record_ = nullptr;
    eraseValue(jointList, it->second.get());
    joints.erase(it);
}

// Does nothing for a body that is not registered.
void PhysicsWorldImpl::markDirty(Rigidbody& rb) {
    if (auto* b = static_cast<BodyRec*>(rb.record_)) {
        b->dirty = true;
        anyDirty = true;
    }
}

// --- building ----------------------------------------------------------------------------------

void PhysicsWorldImpl::detachCollider(ColliderRec& r) {
    // A body without an own object marks a solid collider built into that body's shape. A trigger
    // riding on a body has both set and is no child of it.
    if (r.body && !r.object) {
        eraseValue(r.body->children, &r);
        // The slot is nulled, not erased, because the body keeps its old compound until the
        // rebuild. With owners A, B, C, removing B leaves A, null, C, and a contact on child 2
        // still finds C.
        std::replace(r.body->shapeOwners.begin(), r.body->shapeOwners.end(), &r, static_cast<ColliderRec*>(nullptr));
        r.body->dirty = true;
        anyDirty = true;
    }
    r.body = nullptr;
    if (r.object) {
        dropContactsOf(r.host);
        world.removeCollisionObject(r.object.get());
        // The Bullet object holds a plain pointer to the shape, so the object goes first.
        r.object.reset();
        r.shape.reset();
    }
}

// Ends in one of three states: parked while its body is not registered, a child shape of its body,
// or a Bullet object of its own. It first undoes the earlier state, so it can be run again after a
// change.
void PhysicsWorldImpl::resolveCollider(ColliderRec& r) {
    r.dirty = false;
    Collider& c = *r.c;
    Rigidbody* rb = c.attachedRigidbody();
    BodyRec* target = rb ? static_cast<BodyRec*>(rb->record_) : nullptr;
    const bool wasTrigger = r.trigger;
    detachCollider(r);
    if (wasTrigger != c.isTrigger) dropPairsOf(r, false);  // the pair scan will send exits and enters anew
    r.trigger = c.isTrigger;
    r.parent = c.transform().parent();
    r.key = c.shapeKey();
    r.center = c.center;
    // The collider has a body, but that body has no record. Building it now would make it static
    // geometry, so it waits until add(Rigidbody&) marks it dirty.
    r.parked = rb && !target;
    if (r.parked) return;

    if (!c.isTrigger && target) {
        r.body = target;
        target->children.push_back(&r);
        target->dirty = true;
        return;
    }

    // A static collider or a trigger: its own Bullet object, posed from its transform.
    const glm::mat4 m = c.transform().localToWorld();
    glm::vec3 pos, scale;
    glm::quat rot;
    decompose(m, pos, rot, scale);
    r.shape = c.makeShape(scale);
    if (!r.shape) {
        logOnce(r.shapeLogged, shapeProblem(c));
        return;
    }
    r.lastPose = m;
    r.lastScale = scale;
    // The centre is given in the object's own space, so scale and rotation apply to it: at scale 2
    // with the object at the origin, a centre of (0, 1, 0) lands at (0, 2, 0).
    const glm::vec3 at = glm::vec3(m * glm::vec4(c.center, 1.0f));
    r.host.kind = c.isTrigger ? Host::Kind::Trigger : Host::Kind::Static;
    r.host.body = c.isTrigger ? target : nullptr;
    r.body = c.isTrigger ? target : nullptr;
    int group, mask;
    if (c.isTrigger) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
        group = target ? filter::BodyTrigger : filter::Trigger;
        mask = target ? filter::BodyTriggerMask : filter::TriggerMask;
    } else {
        // Static geometry is a massless rigid body so that everything that asks "is it a body?"
        // (the raycast vehicle among them) finds ground under it.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, r.shape.get());
        info.m_friction = 0.6f;
        r.object = std::make_unique<btRigidBody>(info);
        group = filter::Static;
        mask = filter::StaticMask;
    }
    r.object->setCollisionShape(r.shape.get());
    // Shape and pose must be set before the object is added: Bullet computes its box on adding,
    // and boxes of static objects are not refreshed each step.
    r.object->setWorldTransform(toBt(at, rot));
    r.object->setUserPointer(&r.host);
    if (auto* body = btRigidBody::upcast(r.object.get()))
        world.addRigidBody(body, group, mask);
    else
        world.addCollisionObject(r.object.get(), group, mask);
}

void PhysicsWorldImpl::bodyPose(const BodyRec& b, glm::vec3& pos, glm::quat& rot) const {
    const Transform& t = b.rb->transform();
    pos = t.position();
    rot = t.rotation();
}

// Builds the body's shape from its children and puts the body into the world. The btRigidBody is
// created once and kept across rebuilds, so its velocity and the constraints that refer to it
// survive.
void PhysicsWorldImpl::buildBody(BodyRec& b) {
    b.dirty = false;
    Rigidbody& rb = *b.rb;
    glm::vec3 pos;
    glm::quat rot;
    bodyPose(b, pos, rot);
    if (!finite(pos) || !finite(rot)) {
        logOnce(b.nanLogged, "Rigidbody on " + pathOf(rb) + ": its transform is not a finite pose; the body waits");
        // Staying dirty makes flush() try again next time. If this was the first build there is no
        // Bullet body yet, and joints on it wait too.
        b.dirty = true;
        return;
    }
    const glm::vec3 lossy = rb.transform().lossyScale();
    b.comField = rb.centerOfMass;
    // Scaled but not rotated, as it is kept in the body's frame: (0, -0.5, 0) at scale 2 becomes
    // (0, -1, 0).
    b.com = rb.centerOfMass * lossy;
    const glm::quat inv = glm::inverse(rot);

    // Children: shapes in the body frame, whose origin is the centre of mass.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<ColliderRec*> owners;
    std::vector<btTransform> locals;
    for (ColliderRec* cr : b.children) {
        Collider& c = *cr->c;
        const glm::mat4 m = c.transform().localToWorld();
        glm::vec3 cpos, cscale;
        glm::quat crot;
        decompose(m, cpos, crot, cscale);
        auto shape = c.makeShape(cscale);
        cr->key = c.shapeKey();
        cr->center = c.center;
        if (!shape) {
            logOnce(cr->shapeLogged, shapeProblem(c));
            continue;
        }
        const glm::vec3 at = glm::vec3(m * glm::vec4(c.center, 1.0f));
        // For an unrotated body at (10, 0, 0) with its centre of mass at (0, -0.5, 0), a collider
        // centred at (10, 1, 0) gets the local origin (0, 1.5, 0). The three lists grow together,
        // and a failed shape is skipped in all of them, so one index fits them all.
        locals.push_back(toBt(inv * (at - pos) - b.com, glm::normalize(inv * crot)));
        shapes.push_back(std::move(shape));
        owners.push_back(cr);
    }

    std::unique_ptr<btCollisionShape> top;
    if (shapes.empty()) {
        top = std::make_unique<btSphereShape>(0.05f);  // for inertia only; it touches nothing
    } else if (shapes.size() == 1 && locals[0].getOrigin().length2() < 1e-12f &&
               std::abs(std::abs(locals[0].getRotation().w()) - 1.0f) < 1e-6f) {
        // A lone shape sitting on the centre of mass without rotation needs no compound around it.
        // The test takes w near 1 or -1, since both signs mean the same rotation.
        top = std::move(shapes[0]);
        shapes.clear();
    } else {
        // The compound does not own its children; childShapes keeps them alive.
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(shapes.size()));
        for (size_t i = 0; i < shapes.size(); ++i) compound->addChildShape(locals[i], shapes[i].get());
        top = std::move(compound);
    }

    const bool first = !b.body;
    if (first) {
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass, nullptr, top.get());
        info.m_friction = 0.6f;
        b.body = std::make_shared<btRigidBody>(info);
        b.body->setUserPointer(&b.host);
        b.kinematic = false;
        b.mass = -1.0f;  // forces the settings below
        b.drag = b.angularDrag = -1.0f;
    }
    // The body must be out of the world while its shape changes, because Bullet's cached pairs and
    // contacts were made for the old one.
    if (b.inWorld) removeBodyFromWorld(b);
    b.body->setCollisionShape(top.get());
    // Swept collision once a body moves more than half its thinnest size in a step, so that a fast
    // car or a thrown crate cannot pass through a thin wall between two steps.
    if (!owners.empty()) {
        btVector3 lo, hi;
        top->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        const float thinnest = std::min({half.x(), half.y(), half.z()});
        // Half extents of (2, 1, 0.5) give a threshold of 0.5 and a swept radius of 0.4. A
        // threshold of 0 switches swept collision off.
        b.body->setCcdMotionThreshold(thinnest > 0.0f ? thinnest : 0.0f);
        b.body->setCcdSweptSphereRadius(thinnest > 0.0f ? thinnest * 0.8f : 0.0f);
    }
    // The body already points at the new shape, so the old ones can be freed by these moves.
    b.childShapes = std::move(shapes);
    b.shape = std::move(top);
    b.shapeOwners = std::move(owners);
    // The body's origin is its centre of mass, which a rebuild may have moved.
    const btTransform pose = toBt(pos + rot * b.com, rot);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.lastPos = pos;
    b.lastRot = rot;
    settlePose(b, pos, rot);
    // Forced because the inertia depends on the new shape. It also has to come before
    // addBodyToWorld, which picks the collision group from the kinematic state set here.
    applyBodySettings(b, true);
    // Velocities set before the Bullet body existed. For a body that starts kinematic,
    // applyBodySettings has just zeroed them.
    if (first) {
        b.body->setLinearVelocity(toBt(rb.pendingVelocity_));
        b.body->setAngularVelocity(toBt(rb.pendingAngular_));
        rb.pendingVelocity_ = rb.pendingAngular_ = glm::vec3(0.0f);
    }
    addBodyToWorld(b);
}

// Copies the component's settings to Bullet where they differ from the last ones applied, or all
// of them when forced. The collision shape must be set already, as the inertia is computed from
// it.
void PhysicsWorldImpl::applyBodySettings(BodyRec& b, bool force) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const bool massOk = std::isfinite(rb.mass) && rb.mass > 0.0f;
    // A bad mass keeps the last good one: 5 followed by 0 stays 5. On a first build b.mass is -1,
    // so 1 is used.
    const float mass = massOk ? rb.mass : (b.mass > 0.0f ? b.mass : 1.0f);
    if (!massOk && !rb.invalid_) {
        rb.invalid_ = true;
        error("Rigidbody on " + pathOf(rb) + ": mass must be above 0 (is " + std::to_string(rb.mass) + "); keeping " +
              std::to_string(mass));
    }
    const bool kinematicChanged = rb.isKinematic != b.kinematic;
    if (force || kinematicChanged || mass != b.mass) {
        const bool wasIn = b.inWorld;
        // Group and mask are fixed when a body is added, so a change between dynamic and kinematic
        // needs it taken out and added again. During a rebuild the body is already out, and
        // buildBody adds it.
        if (kinematicChanged && wasIn) removeBodyFromWorld(b);
        b.mass = mass;
        if (rb.isKinematic) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0.0f, btVector3(0, 0, 0));
            if (kinematicChanged) {
                // Stops dead where it is; from now on it follows its transform.
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                body.setInterpolationWorldTransform(body.getWorldTransform());
                rb.pendingVelocity_ = rb.pendingAngular_ = glm::vec3(0.0f);
            }
            // Keeps Bullet from putting the body to sleep while its transform drives it.
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
            body.updateInertiaTensor();
            if (kinematicChanged) {
                body.setLinearVelocity(toBt(rb.pendingVelocity_));
                body.setAngularVelocity(toBt(rb.pendingAngular_));
                rb.pendingVelocity_ = rb.pendingAngular_ = glm::vec3(0.0f);
                body.setInterpolationWorldTransform(body.getWorldTransform());
            }
            // Undoes the kinematic setting, without which the body could never fall asleep again.
            // Bullet's plain setter refuses to leave this state, hence the forced one.
            if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        b.kinematic = rb.isKinematic;
        if (kinematicChanged && wasIn) addBodyToWorld(b);
    }
    // Negative and non-finite drags count as 0.
    const float drag = std::max(0.0f, std::isfinite(rb.drag) ? rb.drag : 0.0f);
    const float angularDrag = std::max(0.0f, std::isfinite(rb.angularDrag) ? rb.angularDrag : 0.0f);
    if (force || drag != b.drag || angularDrag != b.angularDrag) {
        // v' = v * exp(-drag * t), as Bullet's damping (1 - d)^t with d = 1 - exp(-drag).
        body.setDamping(1.0f - std::exp(-drag), 1.0f - std::exp(-angularDrag));
        b.drag = drag;
        b.angularDrag = angularDrag;
    }
    if (force || rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        int flags = body.getFlags();
        if (rb.useGravity) flags &= ~BT_DISABLE_WORLD_GRAVITY;
        else flags |= BT_DISABLE_WORLD_GRAVITY;
        // The flag stops a later change of the world's gravity from reaching this body; the next
        // call sets what it feels now. Waking it matters because a sleeping body would not react.
        body.setFlags(flags);
        body.setGravity(rb.useGravity ? world.getGravity() : btVector3(0, 0, 0));
        body.activate(true);
    }
    // 1 leaves an axis free and 0 locks it: freezing X and Z gives (0, 1, 0).
    const glm::vec3 af(rb.freezeRotation || rb.freezeRotationX ? 0.0f : 1.0f,
                       rb.freezeRotation || rb.freezeRotationY ? 0.0f : 1.0f,
                       rb.freezeRotation || rb.freezeRotationZ ? 0.0f : 1.0f);
    if (force || af != b.angularFactor) {
        body.setAngularFactor(toBt(af));
        b.angularFactor = af;
    }
}

void PhysicsWorldImpl::addBodyToWorld(BodyRec& b) {
    if (b.inWorld || !b.body) return;
    const bool empty = b.shapeOwners.empty();
    // Group and mask 0 match nothing, so a body without shapes still moves but collides with
    // nothing.
    const int group = empty ? 0 : (b.kinematic ? filter::Kinematic : filter::Dynamic);
    const int mask = empty ? 0 : (b.kinematic ? filter::KinematicMask : filter::DynamicMask);
    world.addRigidBody(b.body.get(), group, mask);
    // addRigidBody hands every body the world's gravity; ours may be switched off.
    if (!b.gravity) b.body->setGravity(btVector3(0, 0, 0));
    b.inWorld = true;
}

// Leaves contactPairs alone, so a body rebuilt while resting on something gets no second collision
// enter if they still touch after the next step.
void PhysicsWorldImpl::removeBodyFromWorld(BodyRec& b) {
    if (!b.inWorld || !b.body) return;
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorldImpl::buildJoint(JointRec& r) {
    r.dirty = false;
    Joint& j = *r.j;
    dropJoint(r);
    // A broken joint keeps its record but is not built again.
    if (j.broken_) return;
    Rigidbody* own = j.gameObject().getComponent<Rigidbody>();
    BodyRec* a = own ? static_cast<BodyRec*>(own->record_) : nullptr;
    Rigidbody* other = j.connectedBody.get();
    BodyRec* b = other ? static_cast<BodyRec*>(other->record_) : nullptr;
    // Having no connected body is fine and ties the joint to the world; having one that is not
    // built yet is a reason to wait.
    if (!a || !a->body || (other && (!b || !b->body))) {
        r.dirty = true;  // waits for its bodies to be in the world
        return;
    }
    btTypedConstraint* c = j.makeConstraint(*a->body, b ? b->body.get() : nullptr);
    if (!c) {
        logOnce(r.waitingLogged, j.typeName() + " on " + pathOf(j) + ": the joint cannot be built");
        // Unlike the waiting case the record is no longer dirty, so it is not tried again until
        // something marks it.
        return;
    }
    // The record owns the constraint from here on.
    r.constraint.reset(c);
    r.a = a;
    r.b = b;
    r.threshold = breakingImpulse(j);
    c->setBreakingImpulseThreshold(r.threshold);
    c->enableFeedback(true);
    // Bullet writes the applied forces into the record at each solve, and collectAndDispatch reads
    // them after the step. The constraint must therefore go before the record does.
    c->setJointFeedback(&r.feedback);
    // Bullet's flag means the opposite: true disables collision between the linked bodies.
    world.addConstraint(c, !j.enableCollision);
    a->body->activate(true);
    if (b) b->body->activate(true);
}

float PhysicsWorldImpl::breakingImpulse(const Joint& j) const {
    if (!std::isfinite(j.breakForce)) return SIMD_INFINITY;
    // Bullet compares impulses, not forces: a break force of 500 at a step of 0.02 s gives a
    // threshold of 10. A negative force counts as 0, and a non-finite one never breaks.
    return std::max(0.0f, j.breakForce) * engine->time().fixedDeltaTime;
}

void PhysicsWorldImpl::dropJoint(JointRec& r) {
    if (r.constraint) {
        world.removeConstraint(r.constraint.get());
        r.constraint.reset();
    }
    r.a = r.b = nullptr;
}

void PhysicsWorldImpl::flush() {
    // During a step the world must not change; the flag stays up, so the work is done by a later
    // call.
    if (!anyDirty || stepping) return;
    // Cleared before the work, because detaching a collider below may raise it again.
    anyDirty = false;
    // Colliders first: they decide which bodies must rebuild their shapes.
    for (ColliderRec* c : std::vector<ColliderRec*>(colliderList))
        if (c->dirty) resolveCollider(*c);
    for (BodyRec* b : bodyList)
        if (b->dirty) buildBody(*b);
    // A joint that waits stays dirty but does not raise anyDirty itself; registering a body does.
    for (JointRec* j : jointList)
        if (j->dirty) buildJoint(*j);
    // A body that could not be built yet stays dirty; try again next time.
    for (BodyRec* b : bodyList)
        if (b->dirty) anyDirty = true;
}

// Forgets the trigger pairs this collider is part of, with exit callbacks if asked for and not
// quiet.
void PhysicsWorldImpl::dropPairsOf(ColliderRec& r, bool sendExits) {
    // Exits are collected first and sent after the loop, since a callback may change triggerPairs.
    // The shared pointers keep both components alive until then.
    std::vector<std::pair<std::shared_ptr<Component>, std::shared_ptr<Component>>> exits;
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
        TriggerPair& p = it->second;
        if (p.a == &r || p.b == &r) {
            ColliderRec* other = p.a == &r ? p.b : p.a;
            if (sendExits && !quiet)
                exits.emplace_back(other->c->shared_from_this(), r.c->shared_from_this());
            it = triggerPairs.erase(it);
        } else {
            ++it;
        }
    }
    // A solid collider built into a body has no contacts of its own; those belong to the body's
    // host.
    if (r.object) dropContactsOf(r.host);
    // The one that left hears nothing; the one still there hears it leave.
    for (auto& [receiver, leaving] : exits)
        sendTrigger(2, *static_cast<Collider*>(receiver.get()), *static_cast<Collider*>(leaving.get()));
}

// Sends no callback. Once forgotten, a pair that touches again counts as new and gets a collision
// enter.
void PhysicsWorldImpl::dropContactsOf(Host& h) {
    for (auto it = contactPairs.begin(); it != contactPairs.end();) {
        if (it->second.a == &h || it->second.b == &h) it = contactPairs.erase(it);
        else ++it;
    }
}

}  // namespace mp
