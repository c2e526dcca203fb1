#pragma once
// Pauses and resumes the game's clock, as a pause menu would, so scenes and scripts can try what
// stands still at time scale 0 and what runs on.
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class SandboxClock : public Component {
public:
    void pause();
    void resume();
    void setTimeScale(float scale);

    static void bind(TypeBuilder<SandboxClock>& t);
};

}  // namespace mp
