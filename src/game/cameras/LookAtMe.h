#pragma once
// A marker that something in the scene is meant to be looked at; it only remembers the gameplay
// manager and does nothing itself. The manager is held by its registered type name, as cameras sit
// below gameplay.
#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class LookAtMe : public Component {
public:
    Ref<Component> gpm;  // a GamePlayManager

    static void bind(TypeBuilder<LookAtMe>& t);
};

}  // namespace mp
