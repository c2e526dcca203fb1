#pragma once
// A soft halo of light around a lamp (siren lamps, head and back lights): a camera-facing glow
// drawn with the particles, in the colour and strength of the emissive material on its object, so
// it flashes whenever the lamp does (a lamp whose object is off, or whose glow is black, shows none).
#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class LampGlow : public Component {
public:
    float size = 1.2f;       // m across at full strength
    float intensity = 1.0f;  // times the lamp's emissive colour

    void lateUpdate() override;
    static void bind(TypeBuilder<LampGlow>& t);
};

}  // namespace mp
