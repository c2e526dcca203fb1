#pragma once
// A shape in the physics world. On an object with a body, or below one, it is part of that body;
// with no body above it, it is static geometry. A trigger collider reports what enters, stays in and
// leaves it instead of blocking it. Triggers see bodies (dynamic or kinematic) only: neither static
// geometry nor other triggers ever enter one.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

class btCollisionShape;

namespace mp {

template <class T> class TypeBuilder;
class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};  // offset in the object's frame

    // The rigid body on this object or its nearest ancestor, or null for static geometry.
    Rigidbody* attachedRigidbody() const;
    PhysicsWorld* world() const { return world_; }

    // Empty when the settings are usable, else what is wrong (names the object and field).
    virtual std::string validate() const = 0;
    // What a scene load asks: validate(), and that the shape can be built at the object's world
    // scale (a scale of 0, or one that overflows, leaves the collider out of physics at run time).
    std::string loadCheck() const;
    // The Bullet shape for this collider at the given world scale, null when the settings are unusable.
    virtual std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const = 0;
    // A fingerprint of the shape settings; the world rebuilds the shape when it changes.
    virtual glm::vec4 shapeKey() const = 0;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void bind(TypeBuilder<Collider>& t);

protected:
    std::string where() const;  // "Collider on /Path" for messages

private:
    friend struct PhysicsWorldImpl;
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    void* record_ = nullptr;  // the world's bookkeeping for this collider
    bool invalid_ = false;
};

}  // namespace mp
