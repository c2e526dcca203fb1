#pragma once
// A car of the benchmark's city: a physics body driven up and down its lane at a steady speed, so
// the physics world has real moving traffic to step.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace mp {

class Rigidbody;

class BenchCar : public Component {
public:
    float speed = 9.0f;      // m/s along the lane
    float laneMin = -100.0f;  // z where it turns back
    float laneMax = 100.0f;
    float direction = 1.0f;

    void fixedUpdate() override;
};

}  // namespace mp
