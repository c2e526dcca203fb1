/*
 * Waits for one object to go from on to off, then schedules reveal a single time to show another.
 */
#include "game/missions/StageReveal.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace mp {

void StageReveal::bind(TypeBuilder<StageReveal>& t) {
    t.field("done", &StageReveal::done, true);
    t.field("next", &StageReveal::next, true);
    t.field("delay", &StageReveal::delay);
    t.op("reveal", &StageReveal::reveal);
    t.check(&StageReveal::validate);
}

std::string StageReveal::validate() const {
    // A NaN delay would slip past the < 0 test, so isfinite has to catch it.
    if (!std::isfinite(delay) || delay < 0.0f)
        return "StageReveal on " + gameObject().transform().path() + ": delay must be 0 or more seconds";
    return {};
}

void StageReveal::update() {
    if (revealCheck) return;
    GameObject* zone = done.get();
    // Only the zone's own flag: it switches itself off; a level root going dark is not an ending.
    const bool on = zone && zone->activeSelf();
    if (on) {
        seenCheck = true;
        return;
    }
    // A zone that starts out off has not ended yet; it must be seen on first. After that, an empty
    // reference counts as off too.
    if (!seenCheck) return;
    revealCheck = true;
    invoke("reveal", delay);
}

void StageReveal::reveal() {
    GameObject* go = next.get();
    if (!go) {
        engine().log().error("StageReveal on " + transform().path() + ": next no longer exists; nothing shown");
        return;
    }
    engine().log().info("StageReveal: " + go->transform().path() + " shown");
    go->setActive(true);
}

}  // namespace mp
