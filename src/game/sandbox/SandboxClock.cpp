/*
 * Writes the engine's time scale, with pause and resume as fixed calls of setTimeScale.
 */
#include "game/sandbox/SandboxClock.h"

#include <cstdio>

#include "engine/core/Engine.h"

namespace mp {

void SandboxClock::pause() { setTimeScale(0.0f); }

// Goes back to 1, not to the scale set before the pause.
void SandboxClock::resume() { setTimeScale(1.0f); }

void SandboxClock::setTimeScale(float scale) {
    // Written as a negation so that NaN, for which >= is false, is refused along with negatives.
    if (!(scale >= 0.0f)) {
        engine().log().error("SandboxClock: a time scale cannot be negative; kept " +
                             std::to_string(engine().time().timeScale));
        return;
    }
    engine().time().timeScale = scale;
    char buf[64];
    std::snprintf(buf, sizeof buf, "SandboxClock: time scale %g", scale);
    engine().log().info(buf);
}

void SandboxClock::bind(TypeBuilder<SandboxClock>& t) {
    t.op("pause", &SandboxClock::pause);
    t.op("resume", &SandboxClock::resume);
    t.op("setTimeScale", &SandboxClock::setTimeScale);
}

}  // namespace mp
