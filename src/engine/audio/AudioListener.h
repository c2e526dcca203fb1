#pragma once
// The scene's ears: while no enabled listener is active the game is silent. The gameplay manager
// disables it when an attempt ends.
#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class AudioListener : public Component {
public:
    void awake() override;

    static void bind(TypeBuilder<AudioListener>& t);
};

}  // namespace mp
