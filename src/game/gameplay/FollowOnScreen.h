#pragma once
// Keeps a display element next to a thing in the world: the direction arrow's distance label rides
// just above the 3D arrow over the car, so the arrow and its distance read together at a glance.
// While the thing is behind the camera or off screen, the element goes back to where the scene
// placed it. While the thing is put away (the car's arrow with the robot out), what the element says
// of it means nothing, so the element's graphics are not drawn until it is back.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class FollowOnScreen : public Component {
public:
    ObjectRef target;
    glm::vec3 worldOffset{0.0f, 0.9f, 0.0f};  // m above the target's origin
    float lift = 8.0f;                         // canvas units between the point and the element

    bool following() const { return following_; }

    void start() override;
    void lateUpdate() override;
    static void bind(TypeBuilder<FollowOnScreen>& t);

private:
    glm::vec3 home_{0.0f};
    bool following_ = false;
    bool hidAway_ = false;  // the graphics this component turned off for a put-away target
};

}  // namespace mp
