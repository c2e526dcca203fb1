#pragma once
// The physics world's bookkeeping: which Bullet object stands for which component, the pairs that
// touch, and the callbacks owed. Components register here on enable and leave on disable; Bullet
// objects are (re)built lazily by flush() so a scene of a thousand colliders builds each body once.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collision.h"

namespace mp {

class Engine;
class Component;
class Transform;
class Collider;
class Rigidbody;
class Joint;
class PhysicsWorld;
struct ColliderRec;
struct BodyRec;

// Bullet collision filter groups. Kinematic bodies get their own group (Bullet would file them with
// static geometry, and triggers would never see traffic); static geometry is kept out of triggers.
// Triggers see bodies only, never other triggers: a traffic car's look-ahead volume must not halt it
// for another car's volume, nor count as a car arriving at a mission pad.
namespace filter {
constexpr int Dynamic = 1;
constexpr int Static = 2;
constexpr int Kinematic = 4;
constexpr int Trigger = 16;      // a trigger with no body
constexpr int BodyTrigger = 32;  // a trigger riding on a body
constexpr int DynamicMask = Dynamic | Static | Kinematic | Trigger | BodyTrigger;
constexpr int StaticMask = Dynamic;
constexpr int KinematicMask = Dynamic | Trigger | BodyTrigger;
constexpr int TriggerMask = Dynamic | Kinematic;
constexpr int BodyTriggerMask = Dynamic | Kinematic;
}  // namespace filter

// Below this a falling body is logged once and frozen.
constexpr float kWorldFloorY = -100.0f;

// What a Bullet collision object's user pointer points at.
struct Host {
    enum class Kind { Static, Trigger, Body } kind = Kind::Static;
    ColliderRec* single = nullptr;  // Static and Trigger
    BodyRec* body = nullptr;        // Body; for a Trigger, the body it rides on (may be null)
    uint32_t id = 0;
    ColliderRec* colliderAt(int index) const;
};

// What the world keeps for one registered collider: where it lives in Bullet and the settings its
// shape was built from, so a change is seen and rebuilt.
struct ColliderRec {
    Collider* c = nullptr;
    uint32_t id = 0;
    bool dirty = true;
    bool parked = false;     // its body exists but is not in the world
    BodyRec* body = nullptr;  // hosting body (solid) or carrying body (trigger)
    // A static or trigger collider is its own Bullet object.
    Host host;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionShape> shape;
    glm::mat4 lastPose{0.0f};
    glm::vec3 lastScale{0.0f};
    // Settings the built shape was made from.
    glm::vec4 key{0.0f};
    glm::vec3 center{0.0f};
    bool trigger = false;
    const Transform* parent = nullptr;  // re-parented objects may change body
    bool nanLogged = false;
    bool shapeLogged = false;
};

// What the world keeps for one registered rigid body: its Bullet body and shapes, the colliders it
// hosts, and the settings and pose last handed to Bullet.
struct BodyRec {
    Rigidbody* rb = nullptr;
    uint32_t id = 0;
    bool dirty = true;
    Host host;
    std::shared_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> shape;  // the compound, or the one child's shape
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::vector<ColliderRec*> children;     // solid colliders now hosted
    std::vector<ColliderRec*> shapeOwners;  // index-aligned with the built shape's children
    bool inWorld = false;
    // Settings the Bullet body carries now.
    bool kinematic = false;
    float mass = 1.0f, drag = -1.0f, angularDrag = -1.0f;
    bool gravity = true;
    glm::vec3 angularFactor{1.0f};
    glm::vec3 com{0.0f};        // the centre of mass in the body's rotated frame, scaled
    glm::vec3 comField{0.0f};   // the field value it was built from
    // Pose the transform had after our last write or read (blended or not), to spot teleports.
    glm::vec3 lastPos{0.0f};
    glm::quat lastRot{1.0f, 0.0f, 0.0f, 0.0f};
    // The body's true pose after the last step and before it, blended between for drawing.
    glm::vec3 stepPos{0.0f}, prevPos{0.0f};
    glm::quat stepRot{1.0f, 0.0f, 0.0f, 0.0f}, prevRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool blended = false;  // the transform holds a blended pose, not stepPos
    glm::vec3 preStepVelocity{0.0f};
    bool nanLogged = false;
    bool fellLogged = false;
    bool frozen = false;
};

// What the world keeps for one registered joint: its Bullet constraint, once both bodies exist.
struct JointRec {
    Joint* j = nullptr;
    uint32_t id = 0;
    bool dirty = true;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    btJointFeedback feedback;
    bool waitingLogged = false;
    float threshold = SIMD_INFINITY;  // the impulse it breaks at, as last handed to Bullet
};

// The state behind PhysicsWorld, shared by the files that register, step and report.
struct PhysicsWorldImpl {
    explicit PhysicsWorldImpl(PhysicsWorld& owner);
    ~PhysicsWorldImpl();

    PhysicsWorld& owner;
    Engine* engine = nullptr;
    // Bullet's default pools hold 4,096 contact manifolds and 4,096 pair algorithms, 4.4 MB written
    // through at start-up; the busiest scene (the 1,000-object bench city) holds fewer than 100
    // manifolds at once. Past the pools Bullet allocates each one on its own, so a bigger scene
    // still works.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    uint32_t nextId = 1;
    bool quiet = false;  // scene unloading or quitting: no exit callbacks
    bool anyDirty = false;
    bool stepping = false;  // inside Bullet's step (vehicle rays): no rebuilding now

    std::unordered_map<Collider*, std::unique_ptr<ColliderRec>> colliders;
    std::unordered_map<Rigidbody*, std::unique_ptr<BodyRec>> bodies;
    std::unordered_map<Joint*, std::unique_ptr<JointRec>> joints;
    std::vector<ColliderRec*> colliderList;  // stable iteration order: registration order
    std::vector<BodyRec*> bodyList;
    std::vector<JointRec*> jointList;

    // Pairs touching at the end of the last step.
    struct TriggerPair {
        ColliderRec* a;
        ColliderRec* b;
        bool seen;
    };
    struct ContactPair {
        Host* a;
        Host* b;
        bool seen;
    };
    std::unordered_map<uint64_t, TriggerPair> triggerPairs;
    std::unordered_map<uint64_t, ContactPair> contactPairs;

    // --- registration (from the components) ----------------------------------------------------
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& rb);
    void remove(Rigidbody& rb);
    void add(Joint& j);
    void remove(Joint& j);
    void markDirty(Rigidbody& rb);

    // --- the step ------------------------------------------------------------------------------
    void flush();
    void pollSettings();
    void syncBeforeStep(float dt);
    void writeBackAfterStep();
    void collectAndDispatch(float dt);
    // Blended poses out once a frame after its steps; true poses back before the next frame's steps.
    void blendPoses(float alpha);
    void restoreStepPoses();
    // The body's true pose is `pos`/`rot` with nothing to blend from (built, teleported, kinematic).
    void settlePose(BodyRec& b, const glm::vec3& pos, const glm::quat& rot);

    // --- helpers -------------------------------------------------------------------------------
    void resolveCollider(ColliderRec& r);
    void detachCollider(ColliderRec& r);
    void buildBody(BodyRec& b);
    void applyBodySettings(BodyRec& b, bool force);
    void addBodyToWorld(BodyRec& b);
    void removeBodyFromWorld(BodyRec& b);
    void buildJoint(JointRec& r);
    // The impulse a step may pass through the joint before it breaks: its break force over one
    // fixed step; none for an infinite (or not a number) force.
    float breakingImpulse(const Joint& j) const;
    void dropJoint(JointRec& r);
    void dropPairsOf(ColliderRec& r, bool sendExits);
    void dropContactsOf(Host& h);
    // kind: 0 enter, 1 stay, 2 exit. To the receiver's object's components and, when the receiver rides
    // on a body on another object, that object's components too.
    void sendTrigger(int kind, Collider& receiver, Collider& other);
    void sendCollision(Collider& receiver, const Collision& what);
    template <class F>
    void forListeners(Collider& c, F&& call);
    std::vector<Component*> listenerStack;
    void bodyPose(const BodyRec& b, glm::vec3& pos, glm::quat& rot) const;
    void logOnce(bool& flag, const std::string& text);
    void error(const std::string& text);
    void clearAll();
};

}  // namespace mp
