#pragma once
// What a tap can land on: buttons and hold buttons. While the pointer is down on it, it shows its
// pressed colour (tinting the Image on its object); when not interactable it shows disabledColor and
// ignores taps, but still blocks what lies beneath.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Selectable : public Component {
public:
    bool interactable = true;
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool isPressed() const { return pressed_; }
    // The tint applied to the object's graphics now.
    glm::vec4 tint() const;

    // Called by the UI system: the pointer went down on it, came up (over it or not), or left.
    virtual void pointerDown();
    virtual void pointerUp(bool over);

    void onDisable() override;

    static void bind(TypeBuilder<Selectable>& t);

protected:
    bool pressed_ = false;
};

}  // namespace mp
