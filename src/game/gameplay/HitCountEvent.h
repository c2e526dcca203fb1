#pragma once
// Fires its bound operations whenever the player's hit count changes (a hit taken, or the reset
// of a new attempt), so a scene can keep the health bar in step without the missions knowing it.
#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/Value.h"

namespace mp {

class HitCountEvent : public Component {
public:
    ActionList onChange;

    void start() override;
    void update() override;

    static void bind(TypeBuilder<HitCountEvent>& t);

private:
    int seen_ = 0;
};

}  // namespace mp
