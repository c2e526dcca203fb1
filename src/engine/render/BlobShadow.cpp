/*
 * Exposes the shadow's size and fade settings by name, and puts the component on the renderer's
 * list while it is enabled; without a Renderer service both hooks do nothing.
 */
#include "engine/render/BlobShadow.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace mp {

void BlobShadow::bind(TypeBuilder<BlobShadow>& t) {
    t.field("width", &BlobShadow::width);
    t.field("length", &BlobShadow::length);
    t.field("opacity", &BlobShadow::opacity);
    t.field("fadeHeight", &BlobShadow::fadeHeight);
}

void BlobShadow::onEnable() {
    if (auto* r = engine().service<Renderer>()) r->addToList(*this);
}

void BlobShadow::onDisable() {
    if (auto* r = engine().service<Renderer>()) r->removeFromList(*this);
}

}  // namespace mp
