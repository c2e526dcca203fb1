#pragma once
// What one side of a new contact learns about the other side in onCollisionEnter.
#include <glm/glm.hpp>

namespace mp {

class GameObject;
class Collider;
class Rigidbody;

struct Collision {
    // The other side's rigid body object if it has one, else the other collider's object.
    GameObject* gameObject = nullptr;
    Collider* collider = nullptr;    // the other side's collider that touched
    Rigidbody* rigidbody = nullptr;  // the other side's body, or null for static geometry
    glm::vec3 point{0.0f};           // a contact point in world space
    glm::vec3 normal{0.0f};          // world contact normal, pointing from the other side towards this one
    glm::vec3 relativeVelocity{0.0f};  // this side's velocity minus the other's, just before the step
    float impulse = 0.0f;            // summed contact impulse of the step (N·s)
};

}  // namespace mp
