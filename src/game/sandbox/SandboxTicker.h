#pragma once
// Counts the frames and physics steps it has lived through: the plainest proof that the engine's
// frame loop runs a scene, and a number scenarios can check after `frames` or `wait`.
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class SandboxTicker : public Component {
public:
    int ticks = 0;       // update calls
    int fixedTicks = 0;  // fixedUpdate calls: none while the time scale is 0
    int logEvery = 0;    // log a line every this many ticks; 0 never

    void update() override;
    void fixedUpdate() override;
    void resetCount();

    static void bind(TypeBuilder<SandboxTicker>& t);
};

}  // namespace mp
