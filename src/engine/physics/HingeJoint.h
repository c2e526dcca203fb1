#pragma once
// Lets two bodies turn about one axis through the anchor, like a door or a barrier arm.
#include "engine/physics/Joint.h"

namespace mp {

class HingeJoint : public Joint {
public:
    glm::vec3 axis{1.0f, 0.0f, 0.0f};  // in this object's frame
    bool useLimits = false;
    float minAngle = -90.0f;  // degrees, with useLimits
    float maxAngle = 90.0f;

    std::string validate() const override;
    btTypedConstraint* makeConstraint(btRigidBody& a, btRigidBody* b) const override;
    static void bind(TypeBuilder<HingeJoint>& t);
};

}  // namespace mp
