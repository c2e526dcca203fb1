#pragma once
// Turns a character made of box parts into loose bodies that fall where they are pushed: each part
// gets a body and a box, the limbs are hinged to the trunk, and the character's own capsule,
// body and animation stop.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Ragdoll : public Component {
public:
    // Part paths below this object; the first is the trunk the others hang from. Empty: every
    // direct child, the first child being the trunk. Keep parts as direct children: a part inside
    // another moving part would be dragged twice.
    std::vector<std::string> parts;
    float partMass = 8.0f;  // kg per part

    bool active() const { return active_; }
    void activate() { activate(glm::vec3(0.0f)); }
    // As activate(), giving every part this extra velocity (m/s), e.g. away from a hit.
    void activate(const glm::vec3& push);

    // partMass is a real mass: above 0, and not so large that the solver blows up.
    std::string validate() const;
    static void bind(TypeBuilder<Ragdoll>& t);

private:
    bool active_ = false;
};

}  // namespace mp
