#pragma once
// The nearest thing a ray met.
#include <glm/glm.hpp>

namespace mp {

class GameObject;
class Collider;
class Rigidbody;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached body, or null
    GameObject* gameObject = nullptr;  // the collider's object
};

}  // namespace mp
