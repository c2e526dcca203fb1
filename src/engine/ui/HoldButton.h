#pragma once
// An on-screen pedal or arrow: reports Input::held(holdName) for as long as the pointer is held
// down on it (released when the pointer lifts or the button is hidden).
#include <string>

#include "engine/ui/Selectable.h"

namespace mp {

class HoldButton : public Selectable {
public:
    std::string holdName;

    void pointerDown() override;
    void pointerUp(bool over) override;

    static void bind(TypeBuilder<HoldButton>& t);

private:
    void report(bool down);
};

}  // namespace mp
