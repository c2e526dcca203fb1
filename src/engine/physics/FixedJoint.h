#pragma once
// Holds two bodies in their present relative pose, like a weld; the links of a breakable chain.
#include "engine/physics/Joint.h"

namespace mp {

class FixedJoint : public Joint {
public:
    btTypedConstraint* makeConstraint(btRigidBody& a, btRigidBody* b) const override;
    static void bind(TypeBuilder<FixedJoint>& t);
};

}  // namespace mp
