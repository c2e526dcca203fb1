/*
 * start fixes the orbit's centre and update turns about it; a target that moves later does not
 * move the centre.
 */
#include "game/effects/RotateAround.h"

#include "engine/core/Engine.h"

namespace mp {

void RotateAround::bind(TypeBuilder<RotateAround>& t) {
    t.field("target", &RotateAround::target, true);
    t.field("speedMod", &RotateAround::speedMod);
    t.internal("point", &RotateAround::point);
}

void RotateAround::start() {
    GameObject* centre = target.get();
    if (!centre) {
        engine().log().error("RotateAround on " + transform().path() + ": target is not set; the object stays put");
        return;
    }
    point = centre->transform().position();
    transform().lookAt(point);
    started_ = true;
}

void RotateAround::update() {
    if (!started_) return;
    // Scaling by frame time keeps the speed independent of frame rate: 20 x 10 x 0.02 s is 4
    // degrees.
    transform().rotateAround(point, {0.0f, 1.0f, 0.0f}, kDegreesPerUnit * speedMod * engine().time().deltaTime);
}

}  // namespace mp
