#pragma once
// The police car's chase camera: stays a set distance behind and above its target, easing into the
// target's heading and height rather than snapping to them, and always looks at it.
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class SmoothFollowCSharp : public Component {
public:
    ObjectRef target;
    float distance = 10.0f;
    float height = 5.0f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;

    // Moves from a towards b by the fraction t (0..1) the shorter way round, in degrees.
    static float lerpAngle(float a, float b, float t);

    void lateUpdate() override;

    static void bind(TypeBuilder<SmoothFollowCSharp>& t);
};

}  // namespace mp
