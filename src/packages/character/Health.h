#pragma once
// Hit points of a character. Attacks find it on the object they hit (or its nearest ancestor);
// the character's controller hears of damage and of death through the two callbacks.
#include <functional>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Health : public Component {
public:
    float maxHealth = 100.0f;
    float health = 100.0f;

    std::function<void(float amount)> onDamaged;
    std::function<void()> onDeath;

    // Takes `amount` hit points; at 0 the character dies, once. Non-positive or non-finite amounts
    // and hits on the dead are ignored.
    void takeDamage(float amount);
    // As takeDamage, remembering where the hit came from (a ragdoll falls away from it).
    void takeHit(float amount, const glm::vec3& fromDirection);
    void kill() { takeDamage(health > 0.0f ? health : 1.0f); }
    void heal(float amount);
    bool isDead() const { return dead_; }
    float fraction() const { return maxHealth > 0.0f ? health / maxHealth : 0.0f; }
    glm::vec3 lastHitDirection() const { return lastHit_; }

    void awake() override;

    static void bind(TypeBuilder<Health>& t);

private:
    bool dead_ = false;
    glm::vec3 lastHit_{0.0f};
};

}  // namespace mp
