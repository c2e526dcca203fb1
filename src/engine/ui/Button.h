#pragma once
// A button: a tap released over it fires onClick, the operations bound to it in the scene file.
#include "engine/reflect/Value.h"
#include "engine/ui/Selectable.h"

namespace mp {

class Button : public Selectable {
public:
    ActionList onClick;

    // Fires onClick now, as a finished tap would (when interactable).
    void click();
    void pointerUp(bool over) override;

    static void bind(TypeBuilder<Button>& t);
};

}  // namespace mp
