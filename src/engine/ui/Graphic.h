#pragma once
// Something the UI draws: a coloured rectangle's worth of pixels. Graphics with raycastTarget set
// catch taps; the tap then goes to the nearest button on the graphic's object or its ancestors.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Graphic : public Component {
public:
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    static void bind(TypeBuilder<Graphic>& t);
};

}  // namespace mp
