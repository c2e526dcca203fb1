#pragma once
// The player's five-segment health bar: hides the segment that belongs to the current hit count.
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class GamePlayManager;

class UserHealth : public Component {
public:
    Ref<GamePlayManager> gpm;
    ObjectRef health1, health2, health3, health4, health5;

    // Hides the segment of the current hitCount (1 hides health5 ... 5 hides health1).
    void changeHealth();

    static void bind(TypeBuilder<UserHealth>& t);
};

}  // namespace mp
