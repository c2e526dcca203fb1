#pragma once
// The ring on the loading screen. It holds the bar's graphic and its fill state for the scene, and
// moves nothing itself: the ring's turning is an animation clip of the scene.
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class RadialLoadingBar : public Component {
public:
    ObjectRef loadingBar;

    void start() override {}
    void update() override {}

    static void bind(TypeBuilder<RadialLoadingBar>& t);

private:
    float currentAmount = 0.0f;
    float speed = 0.0f;
};

}  // namespace mp
