// A trigger riding on its own body is not tested against it, but every contact manifold must still
// come and go at the same step and in the same place of the dispatcher's list as under Bullet's own
// algorithms: that order decides the solver's rows and the order of trigger events. Two bare Bullet
// worlds, one with the filter, play the same turning car (two boxes) whose look-ahead volume reaches
// out and draws back over them, with a crate that falls on it.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RidingTriggerFilter.h"

using namespace mp;

namespace {

struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    BodyRec carRec;
    Host carHost, triggerHost, crateHost;
    btBoxShape front{btVector3(1.0f, 0.5f, 1.0f)}, back{btVector3(1.6f, 0.5f, 1.0f)}, volume{btVector3(1.0f, 0.5f, 1.2f)};
    btBoxShape crateShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCompoundShape carShape{true, 2};
    std::unique_ptr<btRigidBody> car, crate;
    btCollisionObject trigger;

    explicit BareWorld(bool filtered) {
        if (filtered) RidingTriggerFilter::install(dispatcher, config);
        carHost.kind = Host::Kind::Body;
        carHost.body = &carRec;
        carHost.id = 1;
        triggerHost.kind = Host::Kind::Trigger;
        triggerHost.body = &carRec;
        triggerHost.id = 2;
        crateHost.kind = Host::Kind::Body;
        crateHost.id = 3;
        carShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 1.0f)), &front);
        carShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, -1.0f)), &back);
        car = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &carShape));
        car->setCollisionFlags(car->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        car->forceActivationState(DISABLE_DEACTIVATION);
        car->setUserPointer(&carHost);
        world.addRigidBody(car.get(), filter::Kinematic, filter::KinematicMask);
        trigger.setCollisionShape(&volume);
        trigger.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
        trigger.setUserPointer(&triggerHost);
        world.addCollisionObject(&trigger, filter::BodyTrigger, filter::BodyTriggerMask);
        btVector3 inertia;
        crateShape.calculateLocalInertia(1.0f, inertia);
        crate = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &crateShape, inertia));
        crate->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(2.0f, 3.0f, 6.0f)));
        crate->setUserPointer(&crateHost);
        world.addRigidBody(crate.get(), filter::Dynamic, filter::DynamicMask);
    }
    ~BareWorld() {
        world.removeRigidBody(crate.get());
        world.removeCollisionObject(&trigger);
        world.removeRigidBody(car.get());
    }

    // The car drives a circle; its volume rides ahead of it, reaching out and drawing back.
    void step(int i) {
        const btQuaternion heading(btVector3(0, 1, 0), 0.05f * float(i));
        const btTransform pose(heading, btVector3(0, 0.5f, 0) + btMatrix3x3(heading) * btVector3(-4.0f, 0, 0));
        car->setWorldTransform(pose);
        trigger.setWorldTransform(pose * btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 3.0f + 2.5f * std::sin(0.1f * float(i)))));
        world.stepSimulation(0.02f, 0, 0.02f);
    }

    // Every manifold in the dispatcher's order: its two objects, and the points of those not between
    // the car and its own volume.
    std::string manifolds() {
        std::string out;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const auto* a = static_cast<const Host*>(m->getBody0()->getUserPointer());
            const auto* b = static_cast<const Host*>(m->getBody1()->getUserPointer());
            out += std::to_string(a->id) + "-" + std::to_string(b->id);
            if (a->id + b->id != 3) {
                out += "[";
                for (int p = 0; p < m->getNumContacts(); ++p) out += std::to_string(m->getContactPoint(p).getDistance()) + " ";
                out += "]";
            }
            out += " ";
        }
        return out;
    }
};

TEST(RidingTrigger, ManifoldsComeAndGoAsUnderBulletsOwnAlgorithms) {
    BareWorld plain(false), filtered(true);
    int made = 0, freed = 0, last = 0;
    for (int i = 0; i < 300; ++i) {
        plain.step(i);
        filtered.step(i);
        ASSERT_EQ(filtered.manifolds(), plain.manifolds()) << "step " << i;
        int own = 0;
        for (int m = 0; m < plain.dispatcher.getNumManifolds(); ++m)
            if (plain.dispatcher.getManifoldByIndexInternal(m)->getBody0() != plain.crate.get() &&
                plain.dispatcher.getManifoldByIndexInternal(m)->getBody1() != plain.crate.get())
                ++own;
        made += own > last;
        freed += own < last;
        last = own;
    }
    // The car's parts must have met and parted from its volume as it turned, or this showed nothing.
    EXPECT_GE(made, 2);
    EXPECT_GE(freed, 1);
    // And the crate fell alike in both.
    EXPECT_EQ(plain.crate->getWorldTransform().getOrigin(), filtered.crate->getWorldTransform().getOrigin());
}

}  // namespace
