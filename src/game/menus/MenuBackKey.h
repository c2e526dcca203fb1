#pragma once
// The back key (Escape, the gamepad's back button) on a screen that has no rule of its own for
// it: when it is let go, the first listed button that is shown is pressed, as a phone's back
// button would close the open panel or leave the screen. List a panel's close button before the
// screen's own back button.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Button;

class MenuBackKey : public Component {
public:
    std::vector<Ref<Button>> buttons;

    void update() override;
    // Presses the first listed button that is shown; false when none is.
    bool back();

    static void bind(TypeBuilder<MenuBackKey>& t);
};

}  // namespace mp
