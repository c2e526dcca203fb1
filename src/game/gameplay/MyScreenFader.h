#pragma once
// Darkens the screen and brightens it again around changes inside a level (start of play, the
// vehicle-robot swap, cut-scenes). Drives the animation on its object through "start" and "resume"
// and times the way back itself.
#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Animator;

class MyScreenFader : public Component {
public:
    float transitionTime = 2.5f;

    // Starts a fade; the way back follows transitionTime later, whatever the caller asked for.
    void startFade();
    void endFade();

    void start() override;

    static void bind(TypeBuilder<MyScreenFader>& t);

private:
    Animator* controller();
    Animator* anim = nullptr;
    bool missingAnimLogged_ = false;
};

}  // namespace mp
