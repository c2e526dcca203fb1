#pragma once
// The short line of keyboard controls shown the first time a level is played on this device:
// shown when the player's car first appears, then hidden after showFor seconds of play. The
// stored key "controlsHint" remembers that it was shown. The hint never takes a tap.
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class ControlsHint : public Component {
public:
    static constexpr const char* kShownKey = "controlsHint";

    ObjectRef hint;
    float showFor = 8.0f;  // s of game time: long enough to read one line, short enough not to linger

    void start() override;
    void hideHint();

    static void bind(TypeBuilder<ControlsHint>& t);
};

}  // namespace mp
