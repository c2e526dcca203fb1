#pragma once
// Two of these hit a ball back and forth by scheduling each other's "hit" operation by name, the
// way the game's objects hand work to one another after a delay.
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class SandboxVolley : public Component {
public:
    Ref<SandboxVolley> partner;
    float delay = 0.5f;  // game seconds between a hit and the partner's
    int maxHits = 3;     // this side stops returning the ball after so many hits
    bool serve = false;  // this side starts the rally when the scene starts
    int hits = 0;

    void start() override;
    void hit();

    static void bind(TypeBuilder<SandboxVolley>& t);
};

}  // namespace mp
