#pragma once
// The police car's chase camera: stays a set distance behind and above its target, easing into the
// target's heading and height rather than snapping to them, and always looks at it. When a building
// or another car stands between it and the target it pulls in along the line of sight, so it never
// looks from inside one; a ram shakes it a little.
#include <glm/glm.hpp>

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
    bool keepInSight = true;  // pull in past whatever blocks the view of the target

    // A short shake of up to `metres`, dying away in about half a second (a ram).
    void shakeBy(float metres);
    float shakeAmount() const { return shake_; }

    // Moves from a towards b by the fraction t (0..1) the shorter way round, in degrees.
    static float lerpAngle(float a, float b, float t);

    void lateUpdate() override;

    static void bind(TypeBuilder<SmoothFollowCSharp>& t);

private:
    // The follow reads its own last pose; what the sight line and the shake changed is put back
    // first, unless something else has moved the camera since.
    glm::vec3 followed_{0.0f}, shown_{0.0f};
    bool hasFollowed_ = false;
    float shake_ = 0.0f, shakeClock_ = 0.0f;
};

}  // namespace mp
