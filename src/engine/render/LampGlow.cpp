/*
 * On each late update, reads the first material of the mesh renderer on the same object and, if it
 * glows enough, asks the particle system for one halo at the object's position.
 */
#include "engine/render/LampGlow.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace mp {

void LampGlow::bind(TypeBuilder<LampGlow>& t) {
    t.field("size", &LampGlow::size);
    t.field("intensity", &LampGlow::intensity);
}

void LampGlow::lateUpdate() {
    ParticleSystem* ps = engine().service<ParticleSystem>();
    if (!ps || !ps->active(engine())) return;
    const MeshRenderer* lamp = gameObject().getComponent<MeshRenderer>();
    if (!lamp || !lamp->enabled() || lamp->materials().empty()) return;
    const glm::vec3 e = lamp->materials()[0].emissive * intensity;
    // The brightest channel sets the size: strength 1 gives a factor of 1.0, and 2.5 or more stays
    // at 1.6.
    const float strength = std::max({e.r, e.g, e.b});
    if (strength < 0.02f) return;
    // Light adds: a glow twice as bright is a little larger, not only whiter.
    ps->glow(engine(), transform().position(), size * std::min(1.6f, 0.6f + 0.4f * strength), e * 0.55f);
}

}  // namespace mp
