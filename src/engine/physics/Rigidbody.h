#pragma once
// A body moved by the physics world. Its shape is the colliders on its object and on descendants
// that have no nearer body of their own. Dynamic bodies write their pose back to the transform after
// each step; kinematic bodies follow the transform (move the object, the body goes along).
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

class btRigidBody;

namespace mp {

template <class T> class TypeBuilder;
class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
public:
    // Fields: read by the world before every step, so a write by name takes effect at the next one.
    float mass = 1.0f;           // kg, > 0
    float drag = 0.0f;           // linear damping per second, >= 0
    float angularDrag = 0.05f;   // angular damping per second, >= 0
    bool useGravity = true;
    // A kinematic body stops dead where it is and follows its transform; made dynamic again it
    // carries on from rest, or with whatever velocity the game gives it.
    bool isKinematic = false;
    bool freezeRotation = false;  // all three axes
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;
    glm::vec3 centerOfMass{0.0f};  // in the object's frame; lower it to keep tall vehicles upright
    // A dynamic body shows, between steps, a pose blended between its last two steps, so that it
    // moves every drawn frame (at most one step behind). Off: the transform holds the last step's pose.
    // Off by default while code that reads a body's transform between steps expects the step's pose.
    bool interpolate = false;

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(const glm::vec3& w);
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void setKinematic(bool kinematic) { isKinematic = kinematic; applySettings(); }
    // Velocity at a world point, including the spin.
    glm::vec3 pointVelocity(const glm::vec3& worldPoint) const;

    // True once the body fell below the world's floor (y < -100) and was frozen there.
    bool outOfWorld() const { return outOfWorld_; }
    // The Bullet body once the world has built it (after the first step or a flush), else null.
    btRigidBody* bulletBody() const;
    // The same, shared: a Bullet action that drives this body (the raycast vehicle) keeps it alive
    // until it notices bulletBody() changed.
    std::shared_ptr<btRigidBody> bulletBodyShared() const;
    PhysicsWorld* world() const { return world_; }

    // Empty when the settings are usable, else what is wrong (names the object and field).
    std::string validate() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void bind(TypeBuilder<Rigidbody>& t);

private:
    friend struct PhysicsWorldImpl;
    friend class PhysicsWorld;
    void applySettings();  // pushes changed fields to the Bullet body now

    PhysicsWorld* world_ = nullptr;
    void* record_ = nullptr;  // the world's bookkeeping for this body
    glm::vec3 pendingVelocity_{0.0f};  // kept while there is no Bullet body yet
    glm::vec3 pendingAngular_{0.0f};
    bool invalid_ = false;
    bool outOfWorld_ = false;
};

}  // namespace mp
