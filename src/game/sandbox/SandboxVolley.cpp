/*
 * Counts a hit, then schedules the partner's hit after this side's own delay, until one side
 * reaches its maxHits.
 */
#include "game/sandbox/SandboxVolley.h"

#include "engine/core/Engine.h"

namespace mp {

void SandboxVolley::start() {
    if (serve) invoke("hit", delay);
}

void SandboxVolley::hit() {
    ++hits;
    engine().log().info(gameObject().name + " hit " + std::to_string(hits));
    // The hit is counted first. With maxHits 3 on both sides the server stops at its third hit,
    // the fifth of the rally.
    if (hits >= maxHits) {
        engine().log().info(gameObject().name + " lets the ball go");
        return;
    }
    // Without a partner the rally simply ends.
    if (SandboxVolley* other = partner.get()) engine().invoke(*other, "hit", delay);
}

void SandboxVolley::bind(TypeBuilder<SandboxVolley>& t) {
    t.field("partner", &SandboxVolley::partner);
    t.field("delay", &SandboxVolley::delay);
    t.field("maxHits", &SandboxVolley::maxHits);
    t.field("serve", &SandboxVolley::serve);
    t.field("hits", &SandboxVolley::hits);
    t.op("hit", &SandboxVolley::hit);
}

}  // namespace mp
