#pragma once
// The robot's camera: stands a fixed distance from its target and looks at it from the pitch and yaw
// it holds. Those angles change only through two damped angular velocities, so the camera follows
// the target's position without turning with it.
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class OrbitCam : public Component {
public:
    ObjectRef target;
    float distance = 5.0f;
    float xSpeed = 120.0f;
    float ySpeed = 120.0f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    float distanceMin = 0.5f;
    float distanceMax = 15.0f;
    float smoothTime = 2.0f;

    // Wraps once beyond a full turn either way, then limits to min..max. An angle such as 350 (a
    // small downward pitch written the other way round) is therefore limited, not unwrapped.
    static float ClampAngle(float angle, float min, float max);

    float yaw() const { return rotationYAxis; }
    float pitch() const { return rotationXAxis; }
    // Pushes the view round (degrees per frame, damped away by smoothTime).
    void nudge(float yawVelocity, float pitchVelocity) {
        velocityX = yawVelocity;
        velocityY = pitchVelocity;
    }
    float yawVelocity() const { return velocityX; }

    void start() override;
    void lateUpdate() override;

    static void bind(TypeBuilder<OrbitCam>& t);

private:
    float rotationYAxis = 0.0f;
    float rotationXAxis = 0.0f;
    float velocityX = 0.0f;
    float velocityY = 0.0f;
};

}  // namespace mp
