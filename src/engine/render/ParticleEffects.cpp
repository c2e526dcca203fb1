/*
 * Turns an effect name into filled-in ParticleBurst values, the recipes that ParticleSystem::emit
 * later expands into particles. The name is matched as a plain string separately in names(),
 * budget() and make(), so a new effect needs an entry in all three, and the counts in make() have
 * to agree with budget(). Nothing here touches the pool: a caller such as ParticleEmitter passes
 * the returned bursts on itself. Fields a recipe leaves out keep the defaults of ParticleBurst.
 */
#include "engine/render/ParticleEffects.h"

#include <algorithm>

namespace mp {

namespace {

ParticleBurst base(const glm::vec3& p, const glm::vec3& v) {
    ParticleBurst b;
    b.position = p;
    b.velocity = v;
    return b;
}

}  // namespace

// Built once, on the first call, and handed out by reference. ParticleEmitter::validate lists the
// names in this order.
const std::vector<std::string>& ParticleEffects::names() {
    static const std::vector<std::string> n{"explosion", "fire", "smoke", "sparks", "dust", "landing", "tyreSmoke"};
    return n;
}

bool ParticleEffects::known(const std::string& name) {
    const auto& n = names();
    return std::find(n.begin(), n.end(), name) != n.end();
}

// For one-shot effects this is the sum of the counts in make(): explosion is 20 + 70 + 50 + 20 =
// 160, sparks 6 + 30 = 36. For those with a count of 1 it is a number per second instead, which
// depends on how often the caller asks. An unknown name gives 0.
int ParticleEffects::budget(const std::string& name) {
    if (name == "explosion") return 160;
    if (name == "fire") return 40;
    if (name == "smoke") return 12;
    if (name == "sparks") return 36;
    if (name == "dust") return 10;
    if (name == "landing") return 24;
    if (name == "tyreSmoke") return 24;
    return 0;
}

// An unknown name matches no branch and gives an empty vector, so a caller's loop emits nothing.
// Only sparks reads `normal`.
std::vector<ParticleBurst> ParticleEffects::make(const std::string& name, const glm::vec3& p, const glm::vec3& v,
                                                 const glm::vec3& normal) {
    std::vector<ParticleBurst> out;
    if (name == "explosion") {
        ParticleBurst flash = base(p + glm::vec3(0, 0.8f, 0), v);  // the white-hot core, light only
        flash.count = 20;
        flash.speed = 3.0f;
        flash.life = 0.35f;
        flash.sizeStart = 2.2f;
        flash.sizeEnd = 3.5f;
        // buildQuads keeps 0.35 + 0.65 * alpha of the colour, so at alpha 0 this red of 1.6 counts
        // as 0.56 before fading; values above 1 make up for that.
        flash.colorStart = {1.6f, 1.3f, 0.8f, 0.0f};
        flash.colorEnd = {1.0f, 0.4f, 0.1f, 0.0f};
        flash.jitter = 0.5f;
        out.push_back(flash);
        // Neither this nor the flash sets a direction, so the default half angle of 180 throws
        // their particles every way.
        ParticleBurst fire = base(p + glm::vec3(0, 0.8f, 0), v);
        fire.count = 70;
        fire.speed = 7.0f;
        fire.life = 0.9f;
        fire.sizeStart = 1.0f;
        fire.sizeEnd = 2.0f;
        fire.colorStart = {1.4f, 0.7f, 0.15f, 0.0f};
        // Alpha rises from 0 to 0.3 over the life, so the flames turn from pure light to slightly
        // covering as they die.
        fire.colorEnd = {0.6f, 0.1f, 0.02f, 0.3f};
        fire.drag = 2.5f;
        fire.gravity = -1.5f;
        fire.jitter = 0.6f;
        out.push_back(fire);
        ParticleBurst smoke = base(p + glm::vec3(0, 1.2f, 0), v);
        smoke.count = 50;
        smoke.speed = 3.0f;
        smoke.direction = {0, 1, 0};
        smoke.spreadDegrees = 70.0f;
        // emit gives each particle 0.6 to 1 of this: the smoke lasts 1.68 to 2.8 s and outlives
        // the fire's 0.54 to 0.9 s.
        smoke.life = 2.8f;
        smoke.sizeStart = 1.4f;
        smoke.sizeEnd = 4.0f;
        smoke.colorStart = {0.16f, 0.15f, 0.14f, 0.85f};
        smoke.colorEnd = {0.35f, 0.35f, 0.36f, 0.5f};
        smoke.drag = 1.2f;
        smoke.gravity = -0.8f;
        smoke.jitter = 0.8f;
        out.push_back(smoke);
        ParticleBurst debris = base(p + glm::vec3(0, 0.6f, 0), v);  // hot bits that arc and fall
        debris.count = 20;
        debris.speed = 9.0f;
        debris.direction = {0, 1, 0};
        debris.spreadDegrees = 60.0f;
        debris.life = 1.1f;
        debris.sizeStart = 0.18f;
        debris.sizeEnd = 0.1f;
        debris.colorStart = {1.5f, 0.9f, 0.3f, 0.0f};
        debris.colorEnd = {0.8f, 0.2f, 0.05f, 0.0f};
        // step subtracts gravity from the upward speed, so this pulls the bits down, while the
        // negative values above make fire and smoke rise.
        debris.gravity = 12.0f;
        debris.drag = 0.3f;
        out.push_back(debris);
    } else if (name == "fire") {
        ParticleBurst f = base(p, v);
        f.count = 1;
        f.speed = 1.2f;
        f.direction = {0, 1, 0};
        f.spreadDegrees = 25.0f;
        f.life = 0.9f;
        f.sizeStart = 0.8f;
        f.sizeEnd = 0.25f;
        f.colorStart = {1.3f, 0.6f, 0.12f, 0.0f};
        f.colorEnd = {0.7f, 0.12f, 0.02f, 0.1f};
        f.gravity = -3.0f;
        f.jitter = 0.35f;
        out.push_back(f);
    } else if (name == "smoke") {
        ParticleBurst s = base(p, v);
        s.count = 1;
        s.speed = 0.8f;
        s.direction = {0, 1, 0};
        s.spreadDegrees = 20.0f;
        // At 12 a second and at most 3.5 s each, no more than about 42 are alive per source.
        s.life = 3.5f;
        s.sizeStart = 0.8f;
        s.sizeEnd = 3.0f;
        s.colorStart = {0.12f, 0.12f, 0.12f, 0.7f};
        s.colorEnd = {0.4f, 0.4f, 0.42f, 0.4f};
        s.gravity = -1.0f;
        s.jitter = 0.3f;
        out.push_back(s);
    } else if (name == "sparks") {
        // A hot flash where the metal meets, then sparks thrown off it. They cover a little as well
        // as glow, so they still read against a white car body or a bright sky.
        ParticleBurst flash = base(p, v);
        flash.count = 6;
        flash.speed = 0.8f;
        flash.life = 0.18f;
        flash.sizeStart = 0.9f;
        flash.sizeEnd = 1.4f;
        flash.colorStart = {1.8f, 1.5f, 0.9f, 0.0f};
        flash.colorEnd = {1.2f, 0.5f, 0.1f, 0.0f};
        flash.jitter = 0.2f;
        out.push_back(flash);
        ParticleBurst s = base(p, v);
        s.count = 30;
        s.speed = 8.0f;
        // A zero-length normal is replaced by straight up in emit, so the sparks still get a valid
        // cone.
        s.direction = normal;
        s.spreadDegrees = 75.0f;
        s.life = 0.55f;
        s.sizeStart = 0.3f;
        s.sizeEnd = 0.08f;
        s.colorStart = {1.8f, 1.3f, 0.45f, 0.55f};
        s.colorEnd = {1.0f, 0.35f, 0.05f, 0.0f};
        s.gravity = 9.8f;
        s.drag = 0.5f;
        s.jitter = 0.15f;
        out.push_back(s);
    } else if (name == "dust" || name == "tyreSmoke") {
        const bool smoke = name == "tyreSmoke";
        // Only 30% of the given velocity is kept: from a wheel at 20 m/s the puff drifts at 6 m/s
        // and falls behind.
        ParticleBurst d = base(p, v * 0.3f);
        d.count = 1;
        d.speed = smoke ? 1.0f : 0.6f;
        d.direction = {0, 1, 0};
        d.spreadDegrees = 60.0f;
        d.life = smoke ? 1.6f : 1.0f;
        d.sizeStart = smoke ? 0.5f : 0.35f;
        d.sizeEnd = smoke ? 2.2f : 1.2f;
        d.colorStart = smoke ? glm::vec4(0.75f, 0.75f, 0.76f, 0.55f) : glm::vec4(0.55f, 0.5f, 0.42f, 0.45f);
        d.colorEnd = smoke ? glm::vec4(0.85f, 0.85f, 0.86f, 0.25f) : glm::vec4(0.6f, 0.56f, 0.48f, 0.2f);
        d.gravity = smoke ? -0.6f : -0.2f;
        d.drag = 1.5f;
        d.jitter = 0.15f;
        out.push_back(d);
    } else if (name == "landing") {
        ParticleBurst d = base(p + glm::vec3(0, 0.1f, 0), v);
        d.count = 24;
        d.speed = 3.5f;
        d.direction = {0, 1, 0};
        d.spreadDegrees = 85.0f;  // a ring along the ground
        d.life = 0.9f;
        d.sizeStart = 0.4f;
        d.sizeEnd = 1.3f;
        d.colorStart = {0.55f, 0.5f, 0.42f, 0.55f};
        d.colorEnd = {0.6f, 0.56f, 0.5f, 0.2f};
        // Strong drag stops the spread early: at 60 steps a second each step keeps 1 - 3/60 = 0.95
        // of the speed, about 21% after half a second.
        d.drag = 3.0f;
        d.gravity = 1.0f;
        d.jitter = 0.3f;
        out.push_back(d);
    }
    return out;
}

}  // namespace mp
