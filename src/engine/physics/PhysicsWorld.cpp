/*
 * Runs the Bullet simulation in fixed steps and answers ray and sphere queries against it. Each
 * step takes in changed settings, simulates, writes the poses back and then dispatches what was
 * collected. Queries flush first, then filter Bullet's objects by mask through the Host in their
 * user pointer and map hits back to Collider components. The simulation state lives in impl_,
 * shared by stepping and queries.
 */
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace mp {

namespace {

// Whether a query with this mask may see that Bullet object, and not the ignored body.
bool visible(const btCollisionObject* co, unsigned mask, const BodyRec* ignore) {
    // Objects that carry no Host cannot be tied to a collider, so queries pass over them.
    auto* h = static_cast<const Host*>(co->getUserPointer());
    if (!h) return false;
    switch (h->kind) {
    case Host::Kind::Static:
        return (mask & QueryStatic) != 0;
    case Host::Kind::Trigger:
        // Ignoring a body hides its triggers as well as its solid shapes.
        return (mask & QueryTriggers) != 0 && !(ignore && h->body == ignore);
    case Host::Kind::Body:
        if (ignore && h->body == ignore) return false;
        if (h->body->shapeOwners.empty()) return false;
        return (mask & (h->body->kinematic ? QueryKinematic : QueryDynamic)) != 0;
    }
    return false;
}

// Keeps the closest hit and remembers which child of a compound shape it struck, since Bullet's
// own callback stores only the object.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, unsigned m, const BodyRec* ig)
        : ClosestRayResultCallback(from, to), mask(m), ignore(ig) {
        // Picks the GJK convex cast for the ray test in place of Bullet's default sub-simplex one.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    unsigned mask;
    const BodyRec* ignore;
    int childIndex = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return visible(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet puts the child index in m_triangleIndex. It reports only hits
        // nearer than the best so far, so the last index stored belongs to the final hit.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Collects the colliders that touch the probe.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(unsigned m, const btCollisionObject* self) : mask(m), probe(self) {}
    unsigned mask;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return visible(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, nullptr);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet may also report points that are close but still apart; a positive distance means
        // a gap.
        if (cp.getDistance() > 0.0f) return 0;
        // The probe can come as either side of the pair, so the index must be taken from the other
        // side.
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        const int index = firstIsProbe ? index1 : index0;
        auto* h = static_cast<const Host*>(other->getUserPointer());
        if (!h) return 0;
        // One collider can yield several contact points, yet it is listed once.
        if (ColliderRec* r = h->colliderAt(index))
            if (std::find(found.begin(), found.end(), r->c) == found.end()) found.push_back(r->c);
        return 0;
    }
};

}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(const glm::vec3& g) {
    if (!finite(g)) return;
    gravity_ = g;
    impl_->world.setGravity(toBt(g));
    // Bullet's world call hands the new gravity only to bodies that are awake, so sleeping ones
    // are set here and woken to react to it.
    for (BodyRec* b : impl_->bodyList)
        if (b->body && b->gravity) {
            b->body->setGravity(toBt(g));
            b->body->activate(true);
        }
}

void PhysicsWorld::flush() { impl_->flush(); }

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->world; }

void PhysicsWorld::fixedStep(Engine& engine, float dt) {
    impl_->engine = &engine;
    // The negated comparison also turns away NaN.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    impl_->pollSettings();
    impl_->syncBeforeStep(dt);
    // One step of exactly dt: the engine already cut the frame into fixed steps.
    impl_->stepping = true;
    // Zero substeps turns off Bullet's own time accumulator, which would otherwise split or hold
    // back dt.
    impl_->world.stepSimulation(dt, 0, dt);
    impl_->stepping = false;
    ++steps_;
    // Comes before the dispatch, so callbacks run after the step's results have been written back.
    impl_->writeBackAfterStep();
    impl_->collectAndDispatch(dt);
}

void PhysicsWorld::beginFrame(Engine& engine) {
    impl_->engine = &engine;
    impl_->restoreStepPoses();
}

void PhysicsWorld::afterFixedSteps(Engine& engine, float alpha) {
    impl_->engine = &engine;
    impl_->blendPoses(alpha);
}

// quiet stays set from the start of an unload until the next scene has loaded; quitting sets it
// too.
void PhysicsWorld::sceneWillUnload(Engine&) { impl_->quiet = true; }

void PhysicsWorld::sceneDidLoad(Engine&) { impl_->quiet = false; }

void PhysicsWorld::applicationQuit(Engine&) { impl_->quiet = true; }

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           unsigned mask, const Rigidbody* ignore) {
    // Cleared first, so a miss or a refused argument leaves no stale hit behind.
    hit = RaycastHit{};
    const float len = glm::length(direction);
    if (!finite(origin) || !std::isfinite(len) || len <= 0.0f || !(maxDistance > 0.0f)) return false;
    impl_->flush();
    const glm::vec3 dir = direction / len;
    // An infinite reach times a zero direction component would be NaN, so an unlimited ray is cut
    // to a finite length.
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1.0e6f;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    const BodyRec* ig = ignore ? static_cast<const BodyRec*>(ignore->record_) : nullptr;
    RayCallback cb(from, to, mask, ig);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    auto* h = static_cast<const Host*>(cb.m_collisionObject->getUserPointer());
    ColliderRec* r = h ? h->colliderAt(cb.childIndex) : nullptr;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    // The fraction runs from 0 to 1 along the ray: 0.25 of a 40 m reach is 10 m.
    hit.distance = cb.m_closestHitFraction * reach;
    // Without a matching collider record the call still returns true, with point, normal and
    // distance set but the pointers null.
    if (r) {
        hit.collider = r->c;
        hit.gameObject = &r->c->gameObject();
        hit.rigidbody = r->c->attachedRigidbody();
    }
    return true;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, unsigned mask) {
    if (!finite(center) || !(radius > 0.0f) || !std::isfinite(radius)) return {};
    impl_->flush();
    // Shape and probe live on the stack and are never added to the world; contactTest() only
    // compares them with what is there.
    btSphereShape shape(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCallback cb(mask, &probe);
    impl_->world.contactTest(&probe, cb);
    return cb.found;
}

}  // namespace mp
