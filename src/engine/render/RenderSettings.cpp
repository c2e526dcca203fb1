/*
 * Puts enabled settings in the Renderer's list, takes them out when disabled, and binds their
 * fields by name.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace mp {

void RenderSettings::onEnable() {
    // With no Renderer service yet nothing is listed; Renderer::seedLists later finds those
    // already enabled.
    if (auto* r = engine().service<Renderer>()) r->addToList(*this);
}

void RenderSettings::onDisable() {
    if (auto* r = engine().service<Renderer>()) r->removeFromList(*this);
}

// Each string is separate from its member's name, so renaming one leaves the other.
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
