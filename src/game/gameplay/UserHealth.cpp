/*
 * Hides one health segment, chosen by the hit count in GameConstants.
 */
#include "game/gameplay/UserHealth.h"

#include "engine/core/GameObject.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/state/GameConstants.h"

namespace mp {

void UserHealth::bind(TypeBuilder<UserHealth>& t) {
    t.field("gpm", &UserHealth::gpm);
    t.field("health1", &UserHealth::health1);
    t.field("health2", &UserHealth::health2);
    t.field("health3", &UserHealth::health3);
    t.field("health4", &UserHealth::health4);
    t.field("health5", &UserHealth::health5);
    t.op("changeHealth", &UserHealth::changeHealth);
}

// Reads the count without changing it, so the caller must raise it first. One call hides one
// segment: a count that jumps from 1 to 3 leaves health4 showing. A count of 0 or above 5 changes
// nothing.
void UserHealth::changeHealth() {
    ObjectRef* segment = nullptr;
    switch (GameConstants::hitCount) {
        case 1: segment = &health5; break;
        case 2: segment = &health4; break;
        case 3: segment = &health3; break;
        case 4: segment = &health2; break;
        case 5: segment = &health1; break;
        default: return;
    }
    if (GameObject* go = segment->get()) go->setActive(false);
}

}  // namespace mp
