#pragma once
// A street enemy: stands idle until the player comes within `chaseRadius`, walks up to it and hits
// it every `attackInterval` while in reach. It dies in one of three ways (`deathMode`):
//   "Animation"         plays its death animation        - counted as a kill, logs "EnemyDead"
//   "AnimationRagdoll"  plays it, then falls as a ragdoll - counted as a kill, logs "EnemyDead"
//   "Ragdoll"           falls as a ragdoll at once       - not counted
// Its walking is root motion: a per-frame step that moves it as fast as its walk animation plays,
// and that does nothing while the clock is stopped or the game is paused (CharacterHooks).
// Animator parameters it drives: "walk", "attack", "dead".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "engine/reflect/TypeRegistry.h"
#include "packages/character/CharacterParts.h"

namespace mp {

class EnemyAI : public Component {
public:
    ObjectRef target;              // whom it goes for; empty: the active object tagged "Player"
    float chaseRadius = 12.0f;     // m
    float attackRange = 1.6f;      // m
    float attackDamage = 10.0f;
    float attackInterval = 1.5f;   // s between hits
    float moveSpeed = 2.2f;        // m/s of the walk animation at speed 1
    float turnSpeed = 300.0f;      // degrees per second
    std::string deathMode = "Animation";
    float ragdollDelay = 0.6f;     // s of death animation before an "AnimationRagdoll" falls
    float removeAfter = 0.0f;      // s after death until the body is removed; 0 keeps it

    enum class Mode { Idle, Chase, Attack, Dead };
    Mode mode() const { return mode_; }
    bool isDead() const { return mode_ == Mode::Dead; }

    // The per-frame root-motion step: turns toward the target and walks, unless held.
    void rootMotionStep(float dt);
    void die();

    void awake() override;
    void start() override;
    void update() override;

    static void bind(TypeBuilder<EnemyAI>& t);

private:
    GameObject* currentTarget();
    void setAnim(const char* name, bool v) { parts_.setAnim(name, v); }
    // As the robot's: at awake, or at a death that comes before it (an enemy under an inactive level).
    void findParts();
    Routine fallLater(float seconds);
    Routine removeLater(float seconds);

    CharacterParts parts_;
    Mode mode_ = Mode::Idle;
    float attackTimer_ = 0.0f;
    float searchTimer_ = 0.0f;
};

}  // namespace mp
