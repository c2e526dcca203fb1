/*
 * Each frame the camera reads the input service and applies wheel, keys and drag in turn. Moves go
 * straight to the transform, while turning is summed in two angles that are kept between drags.
 */
#include "game/cameras/CameraMovement.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace mp {

void CameraMovement::bind(TypeBuilder<CameraMovement>& t) {
    t.field("minX", &CameraMovement::minX);
    t.field("maxX", &CameraMovement::maxX);
    t.field("minY", &CameraMovement::minY);
    t.field("maxY", &CameraMovement::maxY);
    t.field("sensX", &CameraMovement::sensX);
    t.field("sensY", &CameraMovement::sensY);
    t.internal("speed", &CameraMovement::speed);
    t.internal("zoomSpeed", &CameraMovement::zoomSpeed);
    t.internal("rotationY", &CameraMovement::rotationY);
    t.internal("rotationX", &CameraMovement::rotationX);
}

void CameraMovement::update() {
    const Input* in = engine().service<Input>();
    if (!in) return;  // nothing to read: the camera simply stays put
    const float dt = engine().time().deltaTime;
    Transform& tr = transform();

    const float w = in->getAxis("Mouse ScrollWheel");
    // Not scaled by dt, unlike the keys: a reading of 1 at zoomSpeed 2 moves two units up and two
    // along +Z however long the frame took.
    tr.translate({0.0f, w * zoomSpeed, w * zoomSpeed}, Space::World);

    if (in->getKey(Key::Right)) tr.translate({speed * dt, 0.0f, 0.0f}, Space::World);
    if (in->getKey(Key::Left)) tr.translate({-speed * dt, 0.0f, 0.0f}, Space::World);
    if (in->getKey(Key::Up)) tr.translate({0.0f, 0.0f, speed * dt}, Space::World);
    if (in->getKey(Key::Down)) tr.translate({0.0f, 0.0f, -speed * dt}, Space::World);

    if (in->getMouseButton(0)) {
        rotationX += in->getAxis("Mouse X") * sensX * dt;
        rotationY += in->getAxis("Mouse Y") * sensY * dt;
        rotationY = std::clamp(rotationY, minY, maxY);
        // The whole local rotation is rewritten from the two sums with no roll, so a turn made
        // elsewhere is lost at the next drag.
        tr.setLocalEulerAngles({-rotationY, rotationX, 0.0f});
    }
}

}  // namespace mp
