#include "engine/physics/RidingTriggerFilter.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <new>

#include "engine/physics/PhysicsWorldImpl.h"

namespace mp {

namespace {

// One is a trigger riding on the body the other is.
bool ridesOn(const btCollisionObject* a, const btCollisionObject* b) {
    const auto* ha = static_cast<const Host*>(a->getUserPointer());
    const auto* hb = static_cast<const Host*>(b->getUserPointer());
    if (!ha || !hb) return false;
    if (ha->kind == Host::Kind::Trigger && hb->kind == Host::Kind::Body) return ha->body && ha->body == hb->body;
    if (hb->kind == Host::Kind::Trigger && ha->kind == Host::Kind::Body) return hb->body && hb->body == ha->body;
    return false;
}

// Bullet's box-box algorithm makes its manifold when it is made, never later: for a pair of boxes,
// leaving out the contacts leaves the manifold's life as it was. (The general convex algorithm, which
// a sphere or a capsule may get, makes its manifold on its first contact test, so pairs with one
// keep Bullet's own work.)
bool manifoldAtBirth(const btCollisionShape* s) { return s->getShapeType() == BOX_SHAPE_PROXYTYPE; }

// Bullet's compound algorithm, except that for a trigger riding on its compound body it keeps the
// children's algorithms as Bullet's would (made when a child's box first meets the other's, freed
// when they part, in the same order) and tests no shapes. No member is added: it lives in the
// dispatcher's pool in a compound algorithm's place.
class RidingCompoundAlgorithm : public btCompoundCollisionAlgorithm {
public:
    using btCompoundCollisionAlgorithm::btCompoundCollisionAlgorithm;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        const btCollisionObjectWrapper* compoundWrap = m_isSwapped ? body1 : body0;
        const btCollisionObjectWrapper* otherWrap = m_isSwapped ? body0 : body1;
        if (!contactsUnread(compoundWrap, otherWrap, *out)) {
            btCompoundCollisionAlgorithm::processCollision(body0, body1, info, out);
            return;
        }
        const auto* compound = static_cast<const btCompoundShape*>(compoundWrap->getCollisionShape());
        if (compound->getUpdateRevision() != m_compoundShapeRevision) {
            removeChildAlgorithms();
            preallocateChildAlgorithms(body0, body1);
            m_compoundShapeRevision = compound->getUpdateRevision();
        }
        if (m_childCollisionAlgorithms.size() == 0) return;
        // Bullet refreshes the points of the children's manifolds here; these never get any.
        if (const btDbvt* tree = compound->getDynamicAabbTree()) {
            const btTransform otherInCompound =
                compoundWrap->getWorldTransform().inverse() * otherWrap->getWorldTransform();
            btVector3 lo, hi;
            otherWrap->getCollisionShape()->getAabb(otherInCompound, lo, hi);
            const ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(lo, hi);
            struct Meet : btDbvt::ICollide {
                RidingCompoundAlgorithm* self;
                const btCollisionObjectWrapper* compoundWrap;
                const btCollisionObjectWrapper* otherWrap;
                void Process(const btDbvtNode* leaf) override { self->meet(compoundWrap, otherWrap, leaf->dataAsInt); }
            } meet;
            meet.self = this;
            meet.compoundWrap = compoundWrap;
            meet.otherWrap = otherWrap;
            static thread_local btNodeStack stack;
            tree->collideTVNoStackAlloc(tree->m_root, bounds, stack, meet);
        } else {
            for (int i = 0; i < m_childCollisionAlgorithms.size(); ++i) meet(compoundWrap, otherWrap, i);
        }
        // Children whose box no longer meets the other's lose their algorithm, as in Bullet.
        for (int i = 0; i < m_childCollisionAlgorithms.size(); ++i) {
            btCollisionAlgorithm*& algorithm = m_childCollisionAlgorithms[i];
            if (!algorithm) continue;
            btVector3 lo0, hi0, lo1, hi1;
            compound->getChildShape(i)->getAabb(compoundWrap->getWorldTransform() * compound->getChildTransform(i),
                                                lo0, hi0);
            otherWrap->getCollisionShape()->getAabb(otherWrap->getWorldTransform(), lo1, hi1);
            if (!TestAabbAgainstAabb2(lo0, hi0, lo1, hi1)) {
                algorithm->~btCollisionAlgorithm();
                m_dispatcher->freeCollisionAlgorithm(algorithm);
                algorithm = nullptr;
            }
        }
    }

private:
    // What Bullet's own pass would do for child i, short of testing the shapes: make the child's
    // algorithm (and with it its manifold) the first time the two boxes meet.
    void meet(const btCollisionObjectWrapper* compoundWrap, const btCollisionObjectWrapper* otherWrap, int i) {
        const auto* compound = static_cast<const btCompoundShape*>(compoundWrap->getCollisionShape());
        const btCollisionShape* child = compound->getChildShape(i);
        const btTransform& childTrans = compound->getChildTransform(i);
        const btTransform childWorld = compoundWrap->getWorldTransform() * childTrans;
        btVector3 lo0, hi0, lo1, hi1;
        child->getAabb(childWorld, lo0, hi0);
        otherWrap->getCollisionShape()->getAabb(otherWrap->getWorldTransform(), lo1, hi1);
        if (!TestAabbAgainstAabb2(lo0, hi0, lo1, hi1) || m_childCollisionAlgorithms[i]) return;
        btTransform preTransform = childTrans;
        if (compoundWrap->m_preTransform) preTransform = preTransform * (*compoundWrap->m_preTransform);
        btCollisionObjectWrapper childWrap(compoundWrap, child, compoundWrap->getCollisionObject(), childWorld,
                                           preTransform, -1, i);
        m_childCollisionAlgorithms[i] =
            m_dispatcher->findAlgorithm(&childWrap, otherWrap, m_sharedManifold, BT_CONTACT_POINT_ALGORITHMS);
    }

    static bool contactsUnread(const btCollisionObjectWrapper* compoundWrap, const btCollisionObjectWrapper* otherWrap,
                               const btManifoldResult& out) {
        if (!ridesOn(compoundWrap->getCollisionObject(), otherWrap->getCollisionObject())) return false;
        // Only the plain contact pass with no shape filter, and children whose manifolds are born
        // with their algorithms: anything else takes Bullet's own path.
        if (out.m_closestPointDistanceThreshold != 0 || gCompoundChildShapePairCallback) return false;
        if (!manifoldAtBirth(otherWrap->getCollisionShape())) return false;
        const auto* compound = static_cast<const btCompoundShape*>(compoundWrap->getCollisionShape());
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            if (!manifoldAtBirth(compound->getChildShape(i))) return false;
        return true;
    }
};
static_assert(sizeof(RidingCompoundAlgorithm) == sizeof(btCompoundCollisionAlgorithm),
              "made in the pool's place of Bullet's compound algorithm");

template <bool Swapped>
struct RidingCompoundCreate : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(RidingCompoundAlgorithm));
        return new (mem) RidingCompoundAlgorithm(ci, body0, body1, Swapped);
    }
};

// A pair of two plain shapes whose algorithm exists has nothing left to make or free: its contacts
// alone are left out.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    if (pair.m_algorithm) {
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (manifoldAtBirth(a->getCollisionShape()) && manifoldAtBirth(b->getCollisionShape()) && ridesOn(a, b)) return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

void RidingTriggerFilter::install(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config) {
    static RidingCompoundCreate<false> plain;
    static RidingCompoundCreate<true> swapped;
    // Wherever the configuration chose Bullet's compound algorithm (a compound against anything but
    // another compound), this one stands in.
    btCollisionAlgorithmCreateFunc* compound = config.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
    btCollisionAlgorithmCreateFunc* compoundSecond = config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE);
    for (int i = 0; i < MAX_BROADPHASE_COLLISION_TYPES; ++i)
        for (int j = 0; j < MAX_BROADPHASE_COLLISION_TYPES; ++j) {
            btCollisionAlgorithmCreateFunc* f = config.getCollisionAlgorithmCreateFunc(i, j);
            if (f == compound) dispatcher.registerCollisionCreateFunc(i, j, &plain);
            else if (f == compoundSecond) dispatcher.registerCollisionCreateFunc(i, j, &swapped);
        }
    dispatcher.setNearCallback(nearCallback);
}

}  // namespace mp
