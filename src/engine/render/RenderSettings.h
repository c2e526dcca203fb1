#pragma once
// The sky gradient and the distance fog. One per scene (the one on the drawing camera's object wins);
// without one the renderer uses these defaults.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class RenderSettings : public Component {
public:
    static void bind(TypeBuilder<RenderSettings>& t);

    // The renderer keeps a list of the enabled ones.
    void onEnable() override;
    void onDisable() override;

    glm::vec4 skyTopColor{0.33f, 0.56f, 0.86f, 1.0f};
    glm::vec4 skyHorizonColor{0.78f, 0.87f, 0.95f, 1.0f};
    glm::vec4 groundColor{0.60f, 0.66f, 0.70f, 1.0f};  // the sky below the horizon, where no ground reaches
    bool fog = true;
    glm::vec4 fogColor{0.78f, 0.87f, 0.95f, 1.0f};
    float fogStart = 60.0f;
    float fogEnd = 260.0f;
};

}  // namespace mp
