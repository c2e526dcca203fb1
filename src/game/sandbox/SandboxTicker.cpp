/*
 * Adds one to a counter for each frame update and each fixed step, with an optional log line as
 * the frame count grows.
 */
#include "game/sandbox/SandboxTicker.h"

#include "engine/core/Engine.h"

namespace mp {

void SandboxTicker::update() {
    ++ticks;
    // The first test also keeps a logEvery of 0 out of the remainder. With 3, lines come at ticks
    // 3, 6 and 9.
    if (logEvery > 0 && ticks % logEvery == 0)
        engine().log().info(gameObject().name + ": " + std::to_string(ticks) + " ticks");
}

void SandboxTicker::fixedUpdate() { ++fixedTicks; }

void SandboxTicker::resetCount() {
    ticks = 0;
    fixedTicks = 0;
}

void SandboxTicker::bind(TypeBuilder<SandboxTicker>& t) {
    t.field("ticks", &SandboxTicker::ticks);
    t.field("fixedTicks", &SandboxTicker::fixedTicks);
    t.field("logEvery", &SandboxTicker::logEvery);
    t.op("resetCount", &SandboxTicker::resetCount);
}

}  // namespace mp
