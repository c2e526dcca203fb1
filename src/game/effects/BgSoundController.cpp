/*
 * Holds a single music object through a static weak pointer: awake claims the slot if it is free
 * or destroys its own object if not, and onDestroy frees it. Instance is the one place that
 * decides whether the slot counts as taken.
 */
#include "game/effects/BgSoundController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace mp {

void BgSoundController::bind(TypeBuilder<BgSoundController>& t) {
    // The surviving music object, or null: a script reads it through any live controller.
    t.readOnly("Instance", +[](const BgSoundController&) {
        BgSoundController* kept = Instance();
        return ObjectRef(kept ? &kept->gameObject() : nullptr);
    });
}

BgSoundController* BgSoundController::Instance() {
    auto c = instance.lock();
    // A controller already marked destroyed may still be held in memory, so it counts as gone and
    // a new one can claim the slot.
    if (!c || c->destroyed()) return nullptr;
    return static_cast<BgSoundController*>(c.get());
}

void BgSoundController::awake() {
    BgSoundController* kept = Instance();
    if (kept && kept != this) {
        engine().destroy(gameObject());
        return;
    }
    instance = weak_from_this();
    engine().dontDestroyOnLoad(gameObject());
}

void BgSoundController::onDestroy() {
    // The comparison keeps a discarded copy from clearing the survivor's slot as it goes.
    if (Instance() == this) instance.reset();
}

}  // namespace mp
