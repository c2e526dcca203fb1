/*
 * Plays one coroutine through three waits, one after the other, and sets stage before each so that
 * the field tells a reader which wait is under way. start and restart both launch a new run of the
 * same steps.
 */
#include "game/sandbox/SandboxRoutine.h"

#include "engine/core/Engine.h"

namespace mp {

void SandboxRoutine::start() { startRoutine(steps()); }

void SandboxRoutine::restart() { startRoutine(steps()); }

Routine SandboxRoutine::steps() {
    Log& log = engine().log();
    // A restart brings stage back to 1 here, whatever an earlier run left in it.
    stage = 1;
    log.info("SandboxRoutine: waiting on game time");
    co_await WaitSeconds{gameWait};
    stage = 2;
    log.info("SandboxRoutine: game-time wait over");
    co_await WaitRealtime{realWait};
    stage = 3;
    log.info("SandboxRoutine: real-time wait over");
    co_await NextFrame{};
    stage = 4;
    log.info("SandboxRoutine: done");
}

void SandboxRoutine::bind(TypeBuilder<SandboxRoutine>& t) {
    t.field("gameWait", &SandboxRoutine::gameWait);
    t.field("realWait", &SandboxRoutine::realWait);
    t.field("stage", &SandboxRoutine::stage);
    t.op("restart", &SandboxRoutine::restart);
}

}  // namespace mp
