/*
 * Joins and leaves the renderer's list as the light is enabled and disabled; with no Renderer
 * service both do nothing, and the fields can still be bound.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace mp {

void Light::onEnable() {
    if (auto* r = engine().service<Renderer>()) r->addToList(*this);
}

void Light::onDisable() {
    if (auto* r = engine().service<Renderer>()) r->removeFromList(*this);
}

void Light::bind(TypeBuilder<Light>& t) {
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("ambientColor", &Light::ambientColor);
    t.field("ambientIntensity", &Light::ambientIntensity);
}

}  // namespace mp
