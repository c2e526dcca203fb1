#pragma once
// A joint between the body on this object and `connectedBody` (or the world when that is empty).
// With a finite `breakForce` it breaks under a heavier pull: onJointBreak(force) goes to the components
// on this object and the joint component is removed.
#include <limits>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

class btTypedConstraint;
class btRigidBody;

namespace mp {

template <class T> class TypeBuilder;
class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
public:
    Ref<Rigidbody> connectedBody;
    glm::vec3 anchor{0.0f};  // in this object's frame
    float breakForce = std::numeric_limits<float>::infinity();  // newtons
    bool enableCollision = false;  // whether the two joined bodies still collide with each other

    bool broken() const { return broken_; }
    // The force the joint carried in the last step (N).
    float currentForce() const { return currentForce_; }

    // Empty when the settings are usable, else what is wrong (names the object and field).
    virtual std::string validate() const;
    // Builds the Bullet constraint between the two bodies (b is null for the world).
    virtual btTypedConstraint* makeConstraint(btRigidBody& a, btRigidBody* b) const = 0;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void bind(TypeBuilder<Joint>& t);

protected:
    std::string where() const;

private:
    friend struct PhysicsWorldImpl;
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    void* record_ = nullptr;
    bool broken_ = false;
    bool invalid_ = false;
    float currentForce_ = 0.0f;
};

}  // namespace mp
