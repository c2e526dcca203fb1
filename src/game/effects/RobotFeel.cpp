/*
 * Each frame the animator's flags are compared with what was remembered from the frame before, and
 * the changes become sounds and dust. Without an animator nothing happens. The sounds share one
 * child audio source, made at the first one played.
 */
#include "game/effects/RobotFeel.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/ParticleEffects.h"
#include "engine/render/ParticleSystem.h"

namespace mp {

void RobotFeel::bind(TypeBuilder<RobotFeel>& t) {
    t.field("walkStep", &RobotFeel::walkStep);
    t.field("runStep", &RobotFeel::runStep);
    t.field("landingAir", &RobotFeel::landingAir);
}

void RobotFeel::start() { anim_ = gameObject().getComponentInChildren<Animator>(true); }

void RobotFeel::play(const char* clip, float volume) {
    if (!voice_.get()) {
        GameObject& go = engine().createObject("RobotSound", &gameObject());
        voice_ = &go.addComponent<AudioSource>();
    }
    AudioSource* s = voice_.get();
    s->volume = volume;
    s->playOneShot(clip);
}

void RobotFeel::update() {
    if (!anim_) return;
    const float dt = engine().time().deltaTime;
    const bool grounded = anim_->getBool("grounded");
    const bool running = anim_->getBool("run");
    const bool moving = anim_->getBool("walk") || running;

    if (moving && grounded) {
        stepClock_ += dt;
        const float every = running ? runStep : walkStep;
        if (stepClock_ >= every) {
            // Subtracting the interval rather than zeroing keeps the beat even: at 0.26 s with a
            // 0.25 s step, 0.01 s carries over.
            stepClock_ -= every;
            ++steps_;
            play("footstep", running ? 0.55f : 0.4f);
        }
    } else {
        // Stopping or leaving the ground drops the part-step, so the next footstep comes a full
        // interval after moving again.
        stepClock_ = 0.0f;
    }

    const bool attacking = anim_->getBool("attack");
    // Only the change from false to true counts, so a held attack flag gives one punch.
    if (attacking && !wasAttacking_) {
        ++punches_;
        play("punch", 0.8f);
    }
    wasAttacking_ = attacking;

    if (!grounded) air_ += dt;
    // The test must come before air_ is cleared and wasGrounded_ updated below, as it needs both
    // values from the flight just ended.
    if (grounded && !wasGrounded_ && air_ >= landingAir) {
        ++landings_;
        play("thud", 0.8f);
        if (ParticleSystem* ps = engine().service<ParticleSystem>())
            for (const auto& b : ParticleEffects::make("landing", transform().position())) ps->emit(engine(), b);
    }
    if (grounded) air_ = 0.0f;
    wasGrounded_ = grounded;
}

}  // namespace mp
