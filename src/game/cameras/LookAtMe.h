#pragma once
// A marker that something in the scene is meant to be looked at; it only remembers the gameplay
// manager and does nothing itself.
#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class GamePlayManager;

class LookAtMe : public Component {
public:
    Ref<GamePlayManager> gpm;

    static void bind(TypeBuilder<LookAtMe>& t);
};

}  // namespace mp
