/*
 * Rewrites the local Euler angles each frame, so a tilt gained since the last update is discarded.
 */
#include "game/traffic/StraightTraffic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace mp {

void StraightTraffic::bind(TypeBuilder<StraightTraffic>&) {}

void StraightTraffic::update() {
    const glm::vec3 e = transform().localEulerAngles();
    transform().setLocalEulerAngles({0.0f, e.y, 0.0f});
}

}  // namespace mp
