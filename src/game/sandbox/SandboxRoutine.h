#pragma once
// A routine that waits on game time, then on real time, then a frame, logging each step: shows
// that game-time waits stand still while paused and real-time waits run on.
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class SandboxRoutine : public Component {
public:
    float gameWait = 1.0f;  // seconds of game time
    float realWait = 1.0f;  // seconds of real time
    int stage = 0;          // 1 waiting on game time, 2 on real time, 3 on a frame, 4 done

    void start() override;
    void restart();

    static void bind(TypeBuilder<SandboxRoutine>& t);

private:
    Routine steps();
};

}  // namespace mp
