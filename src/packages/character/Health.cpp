/*
 * Holds hit points and turns the first drop to 0 into a single death. takeHit and kill both go
 * through takeDamage, which fires the callbacks; nothing here clears dead_, so healing cannot
 * revive.
 */
#include "packages/character/Health.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace mp {

void Health::awake() {
    // The negated comparison also catches NaN.
    if (!(maxHealth > 0.0f) || !std::isfinite(maxHealth)) {
        engine().log().error("Health on " + transform().path() + ": maxHealth must be above 0; using 100");
        maxHealth = 100.0f;
    }
    health = std::clamp(std::isfinite(health) ? health : maxHealth, 0.0f, maxHealth);
}

void Health::takeHit(float amount, const glm::vec3& fromDirection) {
    // Stored before the damage is applied, because onDeath runs inside takeDamage and may read it
    // for the ragdoll's push.
    if (!dead_ && glm::length(fromDirection) > 1e-6f) lastHit_ = glm::normalize(fromDirection);
    takeDamage(amount);
}

void Health::takeDamage(float amount) {
    if (dead_ || !(amount > 0.0f) || !std::isfinite(amount)) return;
    health = std::max(0.0f, health - amount);
    if (onDamaged) onDamaged(amount);
    // onDamaged may itself deal damage and kill, so dead_ is tested again to keep onDeath to one
    // call.
    if (health <= 0.0f && !dead_) {
        dead_ = true;
        if (onDeath) onDeath();
    }
}

void Health::heal(float amount) {
    if (dead_ || !(amount > 0.0f) || !std::isfinite(amount)) return;
    health = std::min(maxHealth, health + amount);
}

void Health::bind(TypeBuilder<Health>& t) {
    t.field("maxHealth", &Health::maxHealth);
    t.field("health", &Health::health);
    t.op("takeDamage", &Health::takeDamage);
    t.op("heal", &Health::heal);
    t.op("kill", &Health::kill);
}

}  // namespace mp
