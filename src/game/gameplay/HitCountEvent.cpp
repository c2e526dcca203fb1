/*
 * Compares the shared hit count with the last value seen and fires once per change, however large.
 * start takes the current count as seen, so an old count fires nothing.
 */
#include "game/gameplay/HitCountEvent.h"

#include "engine/core/Engine.h"
#include "game/state/GameConstants.h"

namespace mp {

void HitCountEvent::bind(TypeBuilder<HitCountEvent>& t) { t.field("onChange", &HitCountEvent::onChange); }

void HitCountEvent::start() { seen_ = GameConstants::hitCount; }

void HitCountEvent::update() {
    if (GameConstants::hitCount == seen_) return;
    seen_ = GameConstants::hitCount;
    fireActions(engine().log(), onChange);
}

}  // namespace mp
