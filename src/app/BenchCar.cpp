/*
 * Drives a body back and forth along z by setting its velocity each fixed step, keeping the
 * vertical part so gravity still acts.
 */
#include "app/BenchCar.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace mp {

void BenchCar::fixedUpdate() {
    Rigidbody* body = gameObject().getComponent<Rigidbody>();
    if (!body) return;
    float z = transform().position().z;
    if (z > laneMax) direction = -1.0f;
    if (z < laneMin) direction = 1.0f;
    glm::vec3 v = body->velocity();
    body->setVelocity({0.0f, v.y, speed * direction});
}

}  // namespace mp
