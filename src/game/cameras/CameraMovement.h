#pragma once
// A free camera for looking round a scene: the arrow keys slide it along the world axes, the wheel
// moves it up and forward together, and dragging with the primary button turns it.
#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class CameraMovement : public Component {
public:
    float minX = -360.0f;
    float maxX = 360.0f;
    float minY = -45.0f;
    float maxY = 45.0f;
    float sensX = 100.0f;
    float sensY = 100.0f;

    float verticalTurn() const { return rotationY; }
    float horizontalTurn() const { return rotationX; }

    void update() override;

    static void bind(TypeBuilder<CameraMovement>& t);

private:
    float speed = 2.0f;
    float zoomSpeed = 2.0f;
    float rotationY = 0.0f;
    float rotationX = 0.0f;
};

}  // namespace mp
