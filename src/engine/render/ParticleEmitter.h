#pragma once
// Plays one of the named particle effects (ParticleEffects) from its object: a burst when it is
// enabled, and a steady flow of `rate` particles a second while it stays active. Scene fields:
// "effect", "burst" (true: one use of the effect on enable), "rate" (per second, 0 for none).
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class ParticleEmitter : public Component {
public:
    std::string effect = "smoke";
    bool burst = false;
    float rate = 0.0f;

    // One use of the effect now, at the object.
    void Play();
    std::string validate() const;

    void onEnable() override;
    void update() override;

    static void bind(TypeBuilder<ParticleEmitter>& t);

private:
    float owed_ = 0.0f;
    bool unknownLogged_ = false;
};

}  // namespace mp
