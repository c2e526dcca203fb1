#pragma once
// The next place of a chain of zones: a "box" zone switches itself off once its ring is full, and
// the place after it is shown when the game returns with the next objective. This watches the zone
// before (`done`) and shows `next` `delay` seconds after that zone has switched itself off.
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class StageReveal : public Component {
public:
    ObjectRef done;      // the zone whose end opens the next stage
    ObjectRef next;      // shown then
    float delay = 5.7f;  // seconds: the zone's 1.5 s to its scene and 4.2 s back to the game

    void update() override;
    // Shows `next`; scheduled on itself by name.
    void reveal();

    std::string validate() const;
    static void bind(TypeBuilder<StageReveal>& t);

private:
    bool seenCheck = false;    // `done` has been seen switched on
    bool revealCheck = false;  // the reveal is scheduled
};

}  // namespace mp
