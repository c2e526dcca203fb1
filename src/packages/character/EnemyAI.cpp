/*
 * Runs an enemy as a small state machine whose mode is worked out anew from the target's distance
 * each frame. `update` picks the target, sets the mode and animator flags, deals a hit when the
 * timer allows, then has rootMotionStep turn the body and ask the motor for speed. Death comes
 * through Health's onDeath or a direct call to `die`, and nothing here leaves the Dead mode again.
 * Both awake and die call findParts, because parts_ has to be filled before use.
 */
#include "packages/character/EnemyAI.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/CharacterHooks.h"
#include "packages/character/CharacterMotor.h"
#include "packages/character/Health.h"
#include "packages/character/Ragdoll.h"

namespace mp {

void EnemyAI::awake() { findParts(); }

void EnemyAI::findParts() {
    // A set health pointer doubles as the mark that the parts were found, so later calls change
    // nothing.
    if (parts_.health) return;
    parts_ = CharacterParts::on(gameObject());
    parts_.health->onDeath = [this] { die(); };
    // Walking is root motion: the body goes exactly as fast as the walk, and stops when it stops.
    parts_.motor->rootMotion = true;
}

void EnemyAI::start() {
    if (deathMode != "Animation" && deathMode != "AnimationRagdoll" && deathMode != "Ragdoll") {
        engine().log().error("EnemyAI on " + transform().path() + ": deathMode '" + deathMode +
                             "' is not Animation, AnimationRagdoll or Ragdoll; using Animation");
        deathMode = "Animation";
    }
}

GameObject* EnemyAI::currentTarget() {
    // An empty, destroyed or inactive target is replaced: the player found below is written into
    // `target` and stays there while active.
    if (GameObject* t = target.get(); t && t->activeInHierarchy()) return t;
    // Looked up twice a second, not every frame: the player's object changes only on transforming.
    if (searchTimer_ <= 0.0f) {
        searchTimer_ = 0.5f;
        if (GameObject* p = engine().findWithTag("Player")) target = p;
    }
    GameObject* t = target.get();
    return t && t->activeInHierarchy() ? t : nullptr;
}

void EnemyAI::update() {
    if (mode_ == Mode::Dead) return;
    const float dt = engine().time().deltaTime;
    // Counts unscaled time, so the search keeps its pace when the clock is slowed or stopped.
    searchTimer_ -= engine().time().unscaledDeltaTime;
    attackTimer_ = std::max(0.0f, attackTimer_ - dt);

    GameObject* t = currentTarget();
    Mode next = Mode::Idle;
    float dist = 0.0f;
    if (t) {
        // Height is left out of the distance. With the defaults, a target 1.6 m away is attacked,
        // one at 5 m chased and one at 13 m ignored.
        glm::vec3 to = t->transform().position() - transform().position();
        to.y = 0.0f;
        dist = glm::length(to);
        if (dist <= attackRange) next = Mode::Attack;
        else if (dist <= chaseRadius) next = Mode::Chase;
    }
    mode_ = next;
    setAnim("walk", mode_ == Mode::Chase);
    setAnim("attack", mode_ == Mode::Attack);
    // The timer starts at 0, so the first hit lands on the first frame in reach and the next after
    // attackInterval. Requiring a positive dt prevents hits while the clock stands still.
    if (mode_ == Mode::Attack && attackTimer_ <= 0.0f && dt > 0.0f) {
        attackTimer_ = attackInterval;
        Health* victim = t->getComponentInParent<Health>();
        // The vector runs from the enemy to the target, so a push along it drives the victim away.
        if (victim && !victim->isDead()) victim->takeHit(attackDamage, t->transform().position() - transform().position());
    }
    rootMotionStep(dt);
}

void EnemyAI::rootMotionStep(float dt) {
    // The game's pause (and a stopped clock) holds the enemies exactly where they are.
    if (CharacterHooks::enemiesHold(engine())) return;
    // This step is public, so it cannot rely on the check in `update`.
    if (mode_ == Mode::Dead) return;
    GameObject* t = mode_ == Mode::Idle ? nullptr : target.get();
    if (!t) {
        parts_.motor->move(glm::vec3(0.0f));
        return;
    }
    const glm::vec3 to = t->transform().position() - transform().position();
    parts_.motor->turnTowards(to, turnSpeed, dt);
    if (mode_ != Mode::Chase) {
        parts_.motor->move(glm::vec3(0.0f));
        return;
    }
    // As fast as the walk plays: a frozen animation walks nowhere.
    const float playback = parts_.anim ? std::max(0.0f, parts_.anim->speed) : 1.0f;
    glm::vec3 fwd = transform().forward();
    fwd.y = 0.0f;
    if (glm::length(fwd) > 1e-4f) parts_.motor->move(glm::normalize(fwd) * moveSpeed * playback);
}

Routine EnemyAI::fallLater(float seconds) {
    co_await WaitSeconds{seconds};
    // The direction has unit length, or is zero if no hit gave one, so the push is 2 m/s or
    // nothing.
    if (auto* r = gameObject().getComponent<Ragdoll>()) r->activate(parts_.health->lastHitDirection() * 2.0f);
}

Routine EnemyAI::removeLater(float seconds) {
    co_await WaitSeconds{seconds};
    engine().destroy(gameObject());
}

void EnemyAI::die() {
    if (mode_ == Mode::Dead) return;
    // Set before `kill` below, which fires onDeath and so enters `die` a second time; that inner
    // call must return at once or the death would be handled twice.
    mode_ = Mode::Dead;
    findParts();
    if (!parts_.health->isDead()) parts_.health->kill();
    parts_.motor->halt();
    setAnim("walk", false);
    setAnim("attack", false);
    GameObject& go = gameObject();
    Ragdoll* ragdoll = go.getComponent<Ragdoll>();
    // Any value other than "Ragdoll" takes the animation path, including an unknown one when `die`
    // runs before `start` has corrected it.
    if (deathMode != "Ragdoll") {
        engine().log().info("EnemyDead");
        CharacterHooks::enemyCounted(engine());
        setAnim("dead", true);
        if (deathMode == "AnimationRagdoll") {
            if (ragdoll) startRoutine(fallLater(ragdollDelay));
            else engine().log().warning("EnemyAI on " + transform().path() + ": no Ragdoll to fall with; the animation alone plays");
        }
        // The body lies where it fell: nothing pushes it or walks into it any more.
        if (auto* rb = go.getComponent<Rigidbody>()) rb->setKinematic(true);
        // Triggers stay enabled; only the solid colliders go.
        for (Collider* c : go.getComponents<Collider>())
            if (!c->isTrigger) c->setEnabled(false);
    } else if (ragdoll) {
        ragdoll->activate(parts_.health->lastHitDirection() * 2.0f);
    } else {
        engine().log().warning("EnemyAI on " + transform().path() + ": deathMode Ragdoll but no Ragdoll; it just stops");
        if (auto* rb = go.getComponent<Rigidbody>()) rb->setKinematic(true);
    }
    // Counted from the death, not from the fall: a removeAfter of 0.4 with a ragdollDelay of 0.6
    // removes the body before it drops.
    if (removeAfter > 0.0f) startRoutine(removeLater(removeAfter));
}

void EnemyAI::bind(TypeBuilder<EnemyAI>& t) {
    t.field("target", &EnemyAI::target);
    t.field("chaseRadius", &EnemyAI::chaseRadius);
    t.field("attackRange", &EnemyAI::attackRange);
    t.field("attackDamage", &EnemyAI::attackDamage);
    t.field("attackInterval", &EnemyAI::attackInterval);
    t.field("moveSpeed", &EnemyAI::moveSpeed);
    t.field("turnSpeed", &EnemyAI::turnSpeed);
    t.field("deathMode", &EnemyAI::deathMode);
    t.field("ragdollDelay", &EnemyAI::ragdollDelay);
    t.field("removeAfter", &EnemyAI::removeAfter);
    t.op("die", &EnemyAI::die);
}

}  // namespace mp
