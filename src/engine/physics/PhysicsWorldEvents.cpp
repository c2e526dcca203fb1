// After each step: which pairs touch now, which began and which ended, read from Bullet's contact
// manifolds (not the broadphase boxes, which overlap long before the shapes do), and the callbacks
// that follow from it, in the engine's order: collision enter, trigger enter, stay, exit, joint breaks.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace mp {

namespace {

uint64_t key(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

bool present(const Collider& c) { return !c.destroyed() && c.isActiveAndEnabled(); }

}  // namespace

// The components that hear about a collider: those on its object, then those on its body's object.
// Gathered on a shared stack (callbacks may nest, each using the part above its caller's), as plain
// pointers: nothing a callback destroys is freed before the end of the frame.
template <class F>
void PhysicsWorldImpl::forListeners(Collider& c, F&& call) {
    const size_t begin = listenerStack.size();
    for (auto& comp : c.gameObject().components()) listenerStack.push_back(comp.get());
    auto* rec = static_cast<ColliderRec*>(c.record_);
    Rigidbody* rb = rec ? (rec->body ? rec->body->rb : nullptr) : c.attachedRigidbody();
    if (rb && &rb->gameObject() != &c.gameObject())
        for (auto& comp : rb->gameObject().components()) listenerStack.push_back(comp.get());
    const size_t end = listenerStack.size();
    for (size_t i = begin; i < end; ++i) {
        Component* comp = listenerStack[i];
        if (!comp->destroyed() && comp->gameObject().activeInHierarchy()) call(comp);
    }
    listenerStack.resize(begin);
}

void PhysicsWorldImpl::sendTrigger(int kind, Collider& receiver, Collider& other) {
    if (!present(receiver)) return;
    if (kind != 2 && !present(other)) return;
    static const char* names[] = {"onTriggerEnter", "onTriggerStay", "onTriggerExit"};
    forListeners(receiver, [&](Component* c) {
        // One pointer captured: the callable fits in std::function without a heap allocation.
        struct Call {
            int kind;
            Component* c;
            Collider* other;
        } call{kind, c, &other};
        engine->guarded(c, names[kind], [p = &call] {
            if (p->kind == 0) p->c->onTriggerEnter(*p->other);
            else if (p->kind == 1) p->c->onTriggerStay(*p->other);
            else p->c->onTriggerExit(*p->other);
        });
    });
}

void PhysicsWorldImpl::sendCollision(Collider& receiver, const Collision& what) {
    if (!present(receiver) || !what.collider || !present(*what.collider)) return;
    forListeners(receiver, [&](Component* c) {
        struct Call {
            Component* c;
            const Collision* what;
        } call{c, &what};
        engine->guarded(c, "onCollisionEnter", [p = &call] { p->c->onCollisionEnter(*p->what); });
    });
}

void PhysicsWorldImpl::collectAndDispatch(float dt) {
    // Plain pointers: a component destroyed by a callback stays in memory until the end of the frame.
    // Only a scene loaded at once from a callback frees objects now, and that ends the dispatch.
    struct TriggerEvent {
        int kind;
        Collider* a;
        Collider* b;
    };
    struct ContactEvent {
        Collider* a;
        Collider* b;
        Collision forA, forB;
    };
    struct BreakEvent {
        Joint* joint;
        float force;
    };
    std::vector<ContactEvent> contacts;
    std::vector<TriggerEvent> enters, exits;
    std::vector<BreakEvent> breaks;
    std::unordered_map<uint64_t, size_t> newContact;  // pair -> index in contacts

    for (auto& [k, p] : triggerPairs) p.seen = false;
    for (auto& [k, p] : contactPairs) p.seen = false;

    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        auto* h0 = static_cast<Host*>(m->getBody0()->getUserPointer());
        auto* h1 = static_cast<Host*>(m->getBody1()->getUserPointer());
        if (!h0 || !h1) continue;
        if (h0->kind == Host::Kind::Trigger || h1->kind == Host::Kind::Trigger) {
            for (int p = 0; p < n; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                if (pt.getDistance() > 0.0f) continue;
                ColliderRec* c0 = h0->colliderAt(pt.m_index0);
                ColliderRec* c1 = h1->colliderAt(pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                if (c0->body && c0->body == c1->body) continue;  // a body's own trigger
                auto [it, fresh] = triggerPairs.try_emplace(key(c0->id, c1->id), TriggerPair{c0, c1, false});
                if (fresh) enters.push_back({0, c0->c, c1->c});
                it->second.seen = true;
            }
            continue;
        }
        const uint64_t k = key(h0->id, h1->id);
        if (auto held = contactPairs.find(k); held != contactPairs.end() && !newContact.count(k)) {
            // Touching since an earlier step: Bullet keeps the points until the shapes part by its
            // breaking distance, so a resting crate does not bounce in and out of contact.
            held->second.seen = true;
            continue;
        }
        for (int p = 0; p < n; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > 0.0f) continue;
            auto found = newContact.find(k);
            if (found != newContact.end()) {
                contacts[found->second].forA.impulse += pt.getAppliedImpulse();
                contacts[found->second].forB.impulse += pt.getAppliedImpulse();
                continue;
            }
            auto [it, fresh] = contactPairs.try_emplace(k, ContactPair{h0, h1, false});
            it->second.seen = true;
            if (!fresh) continue;
            ColliderRec* c0 = h0->colliderAt(pt.m_index0);
            ColliderRec* c1 = h1->colliderAt(pt.m_index1);
            if (!c0 || !c1) continue;
            Rigidbody* b0 = h0->kind == Host::Kind::Body ? h0->body->rb : nullptr;
            Rigidbody* b1 = h1->kind == Host::Kind::Body ? h1->body->rb : nullptr;
            const glm::vec3 v0 = b0 ? h0->body->preStepVelocity : glm::vec3(0.0f);
            const glm::vec3 v1 = b1 ? h1->body->preStepVelocity : glm::vec3(0.0f);
            ContactEvent e;
            e.a = c0->c;
            e.b = c1->c;
            e.forA.gameObject = b1 ? &b1->gameObject() : &c1->c->gameObject();
            e.forA.collider = c1->c;
            e.forA.rigidbody = b1;
            e.forA.point = toGlm(pt.getPositionWorldOnB());
            e.forA.normal = toGlm(pt.m_normalWorldOnB);
            e.forA.relativeVelocity = v0 - v1;
            e.forA.impulse = pt.getAppliedImpulse();
            e.forB = e.forA;
            e.forB.gameObject = b0 ? &b0->gameObject() : &c0->c->gameObject();
            e.forB.collider = c0->c;
            e.forB.rigidbody = b0;
            e.forB.normal = -e.forA.normal;
            e.forB.relativeVelocity = v1 - v0;
            newContact[k] = contacts.size();
            contacts.push_back(std::move(e));
        }
    }

    std::vector<TriggerEvent> stays;
    stays.reserve(triggerPairs.size());
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
        TriggerPair& p = it->second;
        if (!p.seen) {
            exits.push_back({2, p.a->c, p.b->c});
            it = triggerPairs.erase(it);
            continue;
        }
        stays.push_back({1, p.a->c, p.b->c});
        ++it;
    }
    for (auto it = contactPairs.begin(); it != contactPairs.end();) {
        if (!it->second.seen) it = contactPairs.erase(it);
        else ++it;
    }

    for (JointRec* j : jointList) {
        if (!j->constraint) continue;
        const float force = std::max(j->feedback.m_appliedForceBodyA.length(), j->feedback.m_appliedForceBodyB.length());
        j->j->currentForce_ = std::isfinite(force) ? force : 0.0f;
        if (!j->constraint->isEnabled()) {
            // The solver switched it off: one of its rows passed the impulse threshold this step.
            float reported = j->j->currentForce_;
            if (std::isfinite(j->j->breakForce)) reported = std::max(reported, j->j->breakForce);
            dropJoint(*j);
            j->j->broken_ = true;
            breaks.push_back({j->j, reported});
        }
    }

    // Callbacks may disable or destroy anything; each event checks that its colliders are still there.
    const long loads = engine->sceneLoadCount();
    auto sceneGone = [&] { return engine->sceneLoadCount() != loads; };
    for (auto& e : contacts) {
        if (sceneGone()) return;
        sendCollision(*e.a, e.forA);
        if (sceneGone()) return;
        sendCollision(*e.b, e.forB);
    }
    auto deliver = [&](std::vector<TriggerEvent>& list) {
        for (auto& e : list) {
            // Enter and stay only while the pair is still inside: a callback may have split it.
            if (e.kind != 2 && (!e.a->record_ || !e.b->record_)) continue;
            if (sceneGone()) return false;
            sendTrigger(e.kind, *e.a, *e.b);
            if (sceneGone()) return false;
            sendTrigger(e.kind, *e.b, *e.a);
        }
        return true;
    };
    if (!deliver(enters) || !deliver(stays) || !deliver(exits)) return;
    for (auto& e : breaks) {
        if (sceneGone()) return;
        Joint* joint = e.joint;
        if (joint->destroyed()) continue;
        const size_t begin = listenerStack.size();
        for (auto& comp : joint->gameObject().components()) listenerStack.push_back(comp.get());
        const size_t end = listenerStack.size();
        for (size_t i = begin; i < end; ++i) {
            Component* c = listenerStack[i];
            if (c->destroyed()) continue;
            const float force = e.force;
            engine->guarded(c, "onJointBreak", [c, force] { c->onJointBreak(force); });
        }
        listenerStack.resize(begin);
        if (!joint->destroyed() && !sceneGone()) engine->destroy(*joint);
    }
}

}  // namespace mp
