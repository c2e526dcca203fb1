#pragma once
// The orbiter: circles its object about the world's up axis through the point where `target` stood
// when the scene started, 20 x speedMod degrees a second, first turned to face that point.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class RotateAround : public Component {
public:
    ObjectRef target;
    float speedMod = 10.0f;  // 200 degrees a second at the default; negative orbits the other way

    void start() override;
    void update() override;

    glm::vec3 centre() const { return point; }
    static constexpr float kDegreesPerUnit = 20.0f;

    static void bind(TypeBuilder<RotateAround>& t);

private:
    glm::vec3 point{0.0f};
    bool started_ = false;
};

}  // namespace mp
