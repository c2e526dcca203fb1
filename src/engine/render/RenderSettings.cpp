#include "engine/render/RenderSettings.h"

namespace mp {

void RenderSettings::bind(TypeBuilder<RenderSettings>& t) {
    t.field("skyTopColor", &RenderSettings::skyTopColor);
    t.field("skyHorizonColor", &RenderSettings::skyHorizonColor);
    t.field("groundColor", &RenderSettings::groundColor);
    t.field("fog", &RenderSettings::fog);
    t.field("fogColor", &RenderSettings::fogColor);
    t.field("fogStart", &RenderSettings::fogStart);
    t.field("fogEnd", &RenderSettings::fogEnd);
}

}  // namespace mp
