#pragma once
// The police car's chase camera: stays a set distance behind and above its target, easing into the
// target's heading and height rather than snapping to them, and looks at it. While the direction
// arrow shows a destination close enough to matter, the view turns just far enough (eased) that the
// destination is on screen as well, the car staying in view first. When a building or another car
// stands between it and the target it pulls in along the line of sight, so it never looks from
// inside one; a ram shakes it a little.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class MyLookAt;

class SmoothFollowCSharp : public Component {
public:
    ObjectRef target;
    float distance = 10.0f;
    float height = 5.0f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    bool keepInSight = true;  // pull in past whatever blocks the view of the target
    // The arrow whose destination is kept in view too (its target, while the arrow is shown).
    Ref<MyLookAt> objectiveArrow;
    float frameRange = 60.0f;   // m from the car: a destination farther away is left to the arrow
    float frameMargin = 0.8f;   // share of the half field of view both may use (the rest is border)
    float frameDamping = 2.5f;  // per second: how quickly the view turns to frame and back

    // The heading (or pitch) to look along, in radians, so that both `car` and `other` lie within
    // `limit` of it: as close to the car as that allows. `other` is taken the shorter way round.
    // When no single view holds both it returns the car's own angle and clears `fits`.
    static float frameAngle(float car, float other, float limit, bool* fits = nullptr);
    // The destination being framed now, or null.
    GameObject* framedObjective() const { return framed_.get(); }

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
    float followYaw_ = 0.0f;
    glm::quat shownRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasFollowed_ = false;
    float shake_ = 0.0f, shakeClock_ = 0.0f;
    // The view's turn away from the car, eased towards what framing asks (radians).
    float frameYaw_ = 0.0f, framePitch_ = 0.0f;
    ObjectRef framed_;
    glm::vec3 lookDirection(const glm::vec3& eye, const glm::vec3& car, float dt);
};

}  // namespace mp
