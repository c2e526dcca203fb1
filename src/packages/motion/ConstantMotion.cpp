/*
 * Each frame this shifts and turns the object by its per-second rates times the frame's length,
 * reusing the last turn's quaternion while the turn stays the same.
 */
#include "packages/motion/ConstantMotion.h"

#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace mp {

void ConstantMotion::update() {
    const Time& t = engine().time();
    const float dt = ignoreTimeScale ? t.unscaledDeltaTime : t.deltaTime;
    if (dt <= 0.0f) return;
    // One sum tests all six numbers, since a NaN or infinity in any of them leaves the total
    // non-finite. The error is logged once per component, not every frame.
    if (!std::isfinite(translation.x + translation.y + translation.z + rotation.x + rotation.y + rotation.z)) {
        if (!badLogged_)
            engine().log().error("ConstantMotion on " + transform().path() + ": translation or rotation is not a number; ignored");
        badLogged_ = true;
        return;
    }
    const Space space = worldSpace ? Space::World : Space::Self;
    Transform& tr = transform();
    if (translation != glm::vec3(0.0f)) tr.translate(translation * dt, space);
    if (rotation != glm::vec3(0.0f)) {
        const glm::vec3 turn = rotation * dt;
        // The bytes are compared, so only an identical turn reuses the quaternion. The starting
        // pair, zero turn and identity, already agrees.
        if (std::memcmp(&turn, &lastTurn_, sizeof turn) != 0) {
            lastTurn_ = turn;
            lastTurnQuat_ = Transform::fromEuler(turn);
        }
        tr.rotate(lastTurnQuat_, space);
    }
}

void ConstantMotion::bind(TypeBuilder<ConstantMotion>& t) {
    t.field("translation", &ConstantMotion::translation);
    t.field("rotation", &ConstantMotion::rotation);
    t.field("worldSpace", &ConstantMotion::worldSpace);
    t.field("ignoreTimeScale", &ConstantMotion::ignoreTimeScale);
    t.op("enable", &ConstantMotion::enable);
    t.op("disable", &ConstantMotion::disable);
}

}  // namespace mp
