#pragma once
// The player's robot on foot: walks and runs where the player points, relative to the camera;
// jumps; punches what stands in front of it and shoots along its facing. Its death tells the game
// first (the level fails), then plays out.
//
// When `cam` is a child of the robot (a camera that turns with it), left and right turn the robot
// and forward and back walk it instead.
// Controls: arrows/WASD or the hold buttons "forward", "back", "left", "right" (or the gamepad
// stick) to move; LeftShift or the hold "run" to run; Space or "jump" to jump; F or "attack" to
// punch; E or "shoot" to shoot. Animator parameters it drives: "walk", "run", "grounded",
// "attack", "shoot", "dead".
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"
#include "packages/character/CharacterParts.h"

namespace mp {

class RobotController : public Component {
public:
    ObjectRef cam;                // movement is relative to this view; empty: the "MainCamera", else world axes
    float walkSpeed = 3.0f;       // m/s
    float runSpeed = 6.5f;        // m/s
    float jumpSpeed = 6.8f;       // m/s upward: about 2.3 m of rise, over a 1.5 m block with room to spare
    float turnSpeed = 540.0f;     // degrees per second toward the way it walks
    float carriedCameraTurnSpeed = 150.0f;  // degrees per second left/right turn it, when `cam` rides on the robot
    float attackRange = 1.8f;     // m in front
    float attackDamage = 40.0f;
    float attackCooldown = 0.6f;  // s
    float shotRange = 40.0f;      // m
    float shotDamage = 25.0f;
    float shotCooldown = 0.35f;   // s
    bool inputEnabled = true;     // false: scripted (move()/jump() from code), the player's input is ignored
    // An object shown for `attackVolumeSeconds` from each punch and hidden again: a hit volume in
    // front of the fist, for the game to tag and for triggers to see (empty: none).
    ObjectRef attackVolume;
    float attackVolumeSeconds = 0.3f;

    // Scripted control, for cut-scenes and tests: a wanted direction in world space for this frame
    // (length up to 1; above 0.75 runs), and the actions.
    void move(const glm::vec3& direction);
    void jump();
    void attack();
    void shoot();
    // Death: first the game's hook, then the fall.
    void die();
    bool isDead() const { return dead_; }

    void awake() override;
    void start() override;
    void update() override;

    static void bind(TypeBuilder<RobotController>& t);

private:
    glm::vec3 readInput() const;
    glm::vec3 viewRelative(const glm::vec3& stick) const;
    void setAnim(const char* name, bool v) { parts_.setAnim(name, v); }
    // Finds the motor, health and animator once: at awake, or at a death that comes first (a script
    // may kill a robot that has never been out, whose object has never been active).
    void findParts();
    bool pressed(bool& last, bool now);

    CharacterParts parts_;
    glm::vec3 scripted_{0.0f};
    long scriptedFrame_ = -10;
    bool jumpAsked_ = false;
    bool dead_ = false;
    float attackTimer_ = 0.0f;
    float shotTimer_ = 0.0f;
    float actionPose_ = 0.0f;  // time left on the attack/shoot pose
    float attackVolumeLeft_ = 0.0f;
    bool lastJump_ = false, lastAttack_ = false, lastShoot_ = false;
};

}  // namespace mp
