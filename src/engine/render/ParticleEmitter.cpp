/*
 * Drives the shared ParticleSystem from a scene object, either in one go through Play or as a flow
 * through update. Both ask ParticleEffects::make for bursts at the object's current position, and
 * both do nothing while the system is inactive. `owed_` carries the fraction of a use left over
 * from one frame to the next.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleEffects.h"

namespace mp {

void ParticleEmitter::bind(TypeBuilder<ParticleEmitter>& t) {
    t.field("effect", &ParticleEmitter::effect);
    t.field("burst", &ParticleEmitter::burst);
    t.field("rate", &ParticleEmitter::rate);
    t.op("Play", &ParticleEmitter::Play);
    t.check(&ParticleEmitter::validate);
}

// An empty string means the effect name is known; otherwise Play logs this same text.
std::string ParticleEmitter::validate() const {
    if (ParticleEffects::known(effect)) return "";
    std::string list;
    for (const auto& n : ParticleEffects::names()) list += (list.empty() ? "" : ", ") + n;
    return "ParticleEmitter on " + gameObject().transform().path() + ": effect: unknown particle effect '" + effect +
           "' (known: " + list + ")";
}

void ParticleEmitter::Play() {
    ParticleSystem* ps = engine().service<ParticleSystem>();
    if (!ps || !ps->active(engine())) return;
    if (!ParticleEffects::known(effect)) {
        // Logged once per component, or repeated calls would fill the log.
        if (!unknownLogged_) engine().log().error(validate());
        unknownLogged_ = true;
        return;
    }
    for (const ParticleBurst& b : ParticleEffects::make(effect, transform().position())) ps->emit(engine(), b);
}

void ParticleEmitter::onEnable() {
    owed_ = 0.0f;
    if (burst) Play();
}

void ParticleEmitter::update() {
    if (rate <= 0.0f) return;
    ParticleSystem* ps = engine().service<ParticleSystem>();
    if (!ps || !ps->active(engine())) return;
    // A long frame (or a huge rate) does not flood the pool: at most 64 a frame, and what is owed
    // beyond that is dropped, so the count always fits an int.
    owed_ = std::min(owed_ + rate * engine().time().deltaTime, 64.0f);
    // Only whole uses are emitted and the rest carries over: rate 30 at 0.025 s a frame owes 0.75,
    // 1.5, then 1.25, giving 0, 1 and 1.
    const int n = int(owed_);
    owed_ -= float(n);
    if (n <= 0 || !ParticleEffects::known(effect)) return;
    const glm::vec3 at = transform().position();
    // Each pass is one use of the effect, so an explosion at rate 2 asks for 320 particles a
    // second.
    for (int i = 0; i < n; ++i)
        for (const ParticleBurst& b : ParticleEffects::make(effect, at)) ps->emit(engine(), b);
}

}  // namespace mp
