#include "engine/render/Light.h"

namespace mp {

void Light::bind(TypeBuilder<Light>& t) {
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("ambientColor", &Light::ambientColor);
    t.field("ambientIntensity", &Light::ambientIntensity);
}

}  // namespace mp
