#pragma once
// The sun: a directional light shining along its transform's forward, plus the ambient light that
// fills the shade. Without one the renderer uses a pleasant default sun.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Light : public Component {
public:
    static void bind(TypeBuilder<Light>& t);

    // The renderer keeps a list of the enabled ones.
    void onEnable() override;
    void onDisable() override;

    glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    glm::vec4 ambientColor{0.62f, 0.68f, 0.80f, 1.0f};
    float ambientIntensity = 0.55f;
};

}  // namespace mp
