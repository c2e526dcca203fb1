#pragma once
// A key (and, if set, a gamepad button) that stands for on-screen buttons, as a desktop player
// expects: when it is let go, the first listed button that a tap on its centre would reach is
// pressed. A button hidden or covered by a panel is passed over, so list a panel's close button
// before the button that opens the panel. "Escape" also answers the gamepad's back button.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Button;

class KeyShortcut : public Component {
public:
    // A key name of the scenario language ("T", "P", "Escape").
    std::string key;
    // An SDL game controller button number, or -1 for none (3 is Y, 6 is Start).
    int padButton = -1;
    std::vector<Ref<Button>> buttons;

    void awake() override;
    void update() override;
    // Presses the first listed button a tap would reach; false when none is.
    bool fire();

    static void bind(TypeBuilder<KeyShortcut>& t);

private:
    std::string validate() const;
    bool reachable(Button& b) const;

    Key key_ = Key::Count;
    bool padHeld_ = false;
};

}  // namespace mp
