// Cost of one physics step: a driven car, 200 traffic cars moved along their lanes every step
// (kinematic boxes) and 200 trigger pads, through our physics layer and the same scene in bare Bullet.
// Goals: a median step of at most 0.3 ms, and our layer at most 1.5 times bare Bullet.
#include <benchmark/benchmark.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/GameTypes.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "packages/vehicle/CarController.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 0.02f;
constexpr int kRows = 20, kCarsPerRow = 10, kPadsPerRow = 10;
constexpr float kRowGap = 12.0f, kLaneLength = 300.0f, kCarSpeed = 12.0f;
// The driven car circles near the origin at a fixed steering angle, clear of the traffic lanes.
constexpr float kFirstRow = 45.0f, kSteerDegrees = 10.0f;

// Where traffic car i is at time t: lanes along X, alternate rows driving opposite ways, wrapping.
glm::vec3 carAt(int i, double t) {
    // Example: car 27 is row 2, slot 7, so at t = 0 x = 7 * 31.3 + 14 = 233.1, which becomes 83.1
    // once the lane is centred on the origin, at z = 45 + 24 = 69. Both scenes use this function,
    // so their traffic is the same.
    const int row = i / kCarsPerRow, slot = i % kCarsPerRow;
    const float dir = row % 2 == 0 ? 1.0f : -1.0f;
    // Spaced a little off the pads' spacing, so that at any moment some cars are crossing pads.
    double x = slot * (kLaneLength / kCarsPerRow + 1.3) + row * 7.0 + dir * kCarSpeed * t;
    x = std::fmod(x, kLaneLength);
    // fmod keeps the sign of x, and rows driving towards -X go below zero. Row 1, slot 0 at t = 1
    // gives 7 - 12 = -5, which wraps to 295.
    if (x < 0) x += kLaneLength;
    return {static_cast<float>(x - kLaneLength / 2), 0.8f, kFirstRow + row * kRowGap};
}
// Each pad sits in the middle of its 30 m share of the lane: slot 0 at x = -135, slot 9 at 135.
glm::vec3 padAt(int i) {
    const int row = i / kPadsPerRow, slot = i % kPadsPerRow;
    return {-kLaneLength / 2 + 15.0f + slot * (kLaneLength / kPadsPerRow), 1.0f, kFirstRow + row * kRowGap};
}

// Takes a copy because nth_element reorders it. For an even count the result is the upper of the
// two middle values, index 1500 of 3000.
double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

class PadCounter : public mp::Component {
public:
    long entered = 0;
    void onTriggerEnter(mp::Collider&) override { ++entered; }
};

// The scene through our layer: components on objects, the world as the engine's service.
struct OurScene {
    mp::Engine engine{mp::gameTypes()};
    mp::PhysicsWorld* world = nullptr;
    mp::CarController* ctl = nullptr;
    std::vector<mp::Transform*> traffic;
    std::vector<PadCounter*> pads;
    double t = 0.0;

    OurScene() {
        engine.log().setEcho(false);
        world = &engine.emplaceService<mp::PhysicsWorld>();
        engine.emplaceService<mp::Input>();
        auto& road = engine.createObject("Road");
        road.transform().localPosition = {0, -0.5f, 0};
        road.addComponent<mp::BoxCollider>().size = {2000, 1, 2000};

        auto& car = engine.createObject("PoliceCar");
        car.transform().localPosition = {0, 0.7f, 0};
        auto& rb = car.addComponent<mp::Rigidbody>();
        rb.mass = 1200.0f;
        // Puts the centre of mass at 0.7 - 0.25 = 0.45, the height at which the bare scene places
        // its chassis.
        rb.centerOfMass = {0, -0.25f, 0};
        car.addComponent<mp::BoxCollider>().size = {1.8f, 0.6f, 4.3f};
        ctl = &car.addComponent<mp::CarController>();
        ctl->frontLeftWheel = ctl->frontRightWheel = ctl->rearLeftWheel = ctl->rearRightWheel = "";
        ctl->maxSteerAngle = ctl->highSpeedSteerAngle = kSteerDegrees;
        ctl->steerSpeed = 100.0f;

        for (int i = 0; i < kRows * kCarsPerRow; ++i) {
            auto& c = engine.createObject("Traffic");
            c.tag = "Enemy";
            c.transform().localPosition = carAt(i, 0);
            c.addComponent<mp::Rigidbody>().isKinematic = true;
            c.addComponent<mp::BoxCollider>().size = {1.8f, 1.5f, 4.2f};
            traffic.push_back(&c.transform());
        }
        for (int i = 0; i < kRows * kPadsPerRow; ++i) {
            auto& p = engine.createObject("Pad");
            p.transform().localPosition = padAt(i);
            auto& c = p.addComponent<mp::BoxCollider>();
            c.size = {4, 2, 4};
            c.isTrigger = true;
            pads.push_back(&p.addComponent<PadCounter>());
        }
        engine.frame(kStep);  // builds everything
        // One simulated second (50 * 0.02) lets the car settle before any step is recorded.
        for (int i = 0; i < 50; ++i) step();
    }
    // One step; returns the milliseconds the physics took (moving the traffic and the driver's input
    // are the game's, not timed).
    double step() {
        t += kStep;
        for (size_t i = 0; i < traffic.size(); ++i) traffic[i]->localPosition = carAt(static_cast<int>(i), t);
        ctl->setInput(1.0f, 1.0f, 0.0f, false);
        // The world is stepped directly here, not through engine.frame, so the controller's fixed
        // update is called by hand, after its input is set and before the step.
        ctl->fixedUpdate();
        const auto a = Clock::now();
        world->fixedStep(engine, kStep);
        return std::chrono::duration<double, std::milli>(Clock::now() - a).count();
    }
    long padEntries() const {
        long n = 0;
        for (auto* p : pads) n += p->entered;
        return n;
    }
};

void OurLayer(benchmark::State& state) {
    OurScene scene;
    for (auto _ : state) state.SetIterationTime(scene.step() / 1000.0);
    state.counters["pad_entries"] = static_cast<double>(scene.padEntries());
}
BENCHMARK(OurLayer)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The same scene straight on Bullet: no components, no transforms, no callbacks.
struct BareScene {
    // The world keeps pointers to the four members above it, so they must be declared first: they
    // are then built before it and destroyed after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    btRigidBody* chassis = nullptr;
    std::vector<btRigidBody*> traffic;

    // Casts the wheels' suspension rays. The vehicle takes the result as a rigid body, and null
    // means that the wheel found no ground.
    struct Rays : btVehicleRaycaster {
        btDiscreteDynamicsWorld& w;
        const btCollisionObject* self;
        Rays(btDiscreteDynamicsWorld& world, const btCollisionObject* s) : w(world), self(s) {}
        void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& r) override {
            struct Cb : btCollisionWorld::ClosestRayResultCallback {
                const btCollisionObject* self;
                Cb(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ClosestRayResultCallback(a, b), self(s) {
                    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
                }
                // Replaces Bullet's group and mask test. It skips the car's own chassis, inside
                // which the rays start, and objects without contact response, so that a wheel
                // cannot stand on a pad.
                bool needsCollision(btBroadphaseProxy* p) const override {
                    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
                    return o != self && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
                }
            } cb(from, to, self);
            w.rayTest(from, to, cb);
            if (!cb.hasHit()) return nullptr;
            r.m_hitPointInWorld = cb.m_hitPointWorld;
            r.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
            r.m_distFraction = cb.m_closestHitFraction;
            // The vehicle casts this pointer to btRigidBody, hence the upcast. The pads are the
            // only objects here that are not rigid bodies, and needsCollision has already left
            // them out.
            return const_cast<btRigidBody*>(btRigidBody::upcast(cb.m_collisionObject));
        }
    };

    // Mass 0 makes a static body, which needs no inertia. The body is kept in objects and the
    // returned pointer does not own it; the shape is only referred to, so it must stay alive in
    // shapes.
    btRigidBody* addBody(btCollisionShape* shape, float mass, const btVector3& at, int group, int mask) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
        // Set before the body is added, because adding it computes its broadphase bounds from this
        // transform.
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        btRigidBody* raw = body.get();
        world.addRigidBody(raw, group, mask);
        objects.push_back(std::move(body));
        return raw;
    }

    BareScene() {
        // btBoxShape takes half sizes, so this is the 2000 x 1 x 2000 road; the boxes below are
        // halved too.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(1000, 0.5f, 1000)));
        // A pair is considered only if each side's mask holds the other's group. Groups are 1 car,
        // 2 road, 4 traffic and 16 pads, so the car meets all of them, traffic meets the car and
        // the pads, and traffic is never paired with the road or with other traffic.
        addBody(shapes.back().get(), 0, btVector3(0, -0.5f, 0), 2, 1);
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.3f, 2.15f)));
        chassis = addBody(shapes.back().get(), 1200, btVector3(0, 0.45f, 0), 1, 1 | 2 | 4 | 16);
        // A sleeping body drops out of the simulation, which would stop the car and make the steps
        // cheaper.
        chassis->setActivationState(DISABLE_DEACTIVATION);
        raycaster = std::make_unique<Rays>(world, chassis);
        btRaycastVehicle::btVehicleTuning tuning;  // as the police car's
        tuning.m_suspensionStiffness = 30.0f;
        tuning.m_suspensionCompression = 3.0f;
        tuning.m_suspensionDamping = 4.5f;
        tuning.m_maxSuspensionTravelCm = 18.0f;
        tuning.m_frictionSlip = 1.3f;
        tuning.m_maxSuspensionForce = 60000.0f;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        world.addAction(vehicle.get());
        // Wheels 0 and 1 are at the front (z = 1.3), 2 and 3 at the rear. step() relies on this
        // order: it steers 0 and 1 and drives 2 and 3.
        for (int i = 0; i < 4; ++i)
            vehicle->addWheel(btVector3(i % 2 ? 0.8f : -0.8f, 0.22f, i < 2 ? 1.3f : -1.3f), btVector3(0, -1, 0),
                              btVector3(-1, 0, 0), 0.3f, 0.36f, tuning, i < 2);
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.75f, 2.1f)));
        for (int i = 0; i < kRows * kCarsPerRow; ++i) {
            const glm::vec3 p = carAt(i, 0);
            btRigidBody* b = addBody(shapes.back().get(), 0, btVector3(p.x, p.y, p.z), 4, 1 | 16);
            // Mass 0 made the body static; the kinematic flag tells Bullet that it is moved from
            // outside, by step().
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b->setActivationState(DISABLE_DEACTIVATION);
            traffic.push_back(b);
        }
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(2, 1, 2)));
        for (int i = 0; i < kRows * kPadsPerRow; ++i) {
            auto pad = std::make_unique<btCollisionObject>();
            pad->setCollisionShape(shapes.back().get());
            pad->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
            const glm::vec3 p = padAt(i);
            pad->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addCollisionObject(pad.get(), 16, 1 | 4);
            objects.push_back(std::move(pad));
        }
        for (int i = 0; i < 50; ++i) step();
    }
    // Declared below the constructor but already 0 when its body runs, so the warm-up steps start
    // from t = 0.
    double t = 0.0;
    double step() {
        t += kStep;
        // Poses are worked out before the clock starts. Handing them to Bullet is timed, because
        // our layer also has to pass on the moved transforms inside its timed step.
        std::vector<btTransform> poses(traffic.size());
        for (size_t i = 0; i < traffic.size(); ++i) {
            const glm::vec3 p = carAt(static_cast<int>(i), t);
            poses[i] = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
        }
        for (int w = 0; w < 4; ++w) vehicle->applyEngineForce(w >= 2 ? 2900.0f : 0.0f, w);
        vehicle->setSteeringValue(glm::radians(kSteerDegrees), 0);
        vehicle->setSteeringValue(glm::radians(kSteerDegrees), 1);
        const auto a = Clock::now();
        for (size_t i = 0; i < traffic.size(); ++i) traffic[i]->setWorldTransform(poses[i]);
        // With a maximum of 0 substeps Bullet takes exactly one step of length kStep, with no
        // catching up or interpolation.
        world.stepSimulation(kStep, 0, kStep);
        return std::chrono::duration<double, std::milli>(Clock::now() - a).count();
    }
    // objects, shapes and vehicle are declared after world and so destroyed before it. The world
    // has to let go of them here, or its own destructor would touch freed objects.
    ~BareScene() {
        world.removeAction(vehicle.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

void BareBullet(benchmark::State& state) {
    BareScene scene;
    for (auto _ : state) state.SetIterationTime(scene.step() / 1000.0);
}
BENCHMARK(BareBullet)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

// Written out instead of BENCHMARK_MAIN because the paired comparison runs after the registered
// benchmarks.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The ratio from the two scenes stepped in turn, so that both meet the same machine load.
    OurScene ours;
    BareScene bare;
    std::vector<double> oursMs, bareMs;
    for (int i = 0; i < 3000; ++i) {
        oursMs.push_back(ours.step());
        bareMs.push_back(bare.step());
    }
    const double o = median(oursMs), b = median(bareMs);
    std::printf("physics step, median of %zu stepped in turn: our layer %.4f ms, bare Bullet %.4f ms, ratio %.2f "
                "(goals: <= 0.3 ms, <= 1.5)\n",
                oursMs.size(), o, b, b > 0 ? o / b : 0.0);
    // The goals are only printed: missing them does not change the exit code.
    return 0;
}
