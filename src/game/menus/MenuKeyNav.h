#pragma once
// Reaching a menu's buttons without a mouse: the arrow keys (or the gamepad's d-pad) move a
// highlight to the nearest button in that direction, Return or Space (the gamepad's A) presses it.
// Only buttons that a tap on their centre would reach take part, so a panel on top keeps the
// highlight on its own buttons. Nothing is highlighted until the first arrow key.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Button;
class Image;

class MenuKeyNav : public Component {
public:
    glm::vec4 focusColor{1.0f, 0.82f, 0.25f, 1.0f};
    // Where the first arrow key puts the highlight (the screen's main button); when it is not
    // set or cannot be reached, the button nearest the top-left corner.
    Ref<Button> first;

    void update() override;
    void onDisable() override;

    // The highlighted button, or null.
    Button* focused() const;
    // Moves the highlight as an arrow key would: dx, dy in screen terms (+y down).
    void move(int dx, int dy);
    // Presses the highlighted button; false when none is.
    bool press();

    static void bind(TypeBuilder<MenuKeyNav>& t);

private:
    std::vector<Button*> reachable() const;
    void focus(Button* b);
    void unfocus();

    Ref<Button> focused_;
    Image* tinted_ = nullptr;
    glm::vec4 savedColor_{1.0f};
    bool padUp_ = false, padDown_ = false, padLeft_ = false, padRight_ = false, padA_ = false;
};

}  // namespace mp
