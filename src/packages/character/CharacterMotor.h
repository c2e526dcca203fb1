#pragma once
// Moves a standing character's body: the controller says each frame how fast it wants to go, and
// the motor turns that into the body's velocity at every physics step, keeps it on its feet and
// jumps. A frame in which nobody asked for movement means "stand still": a skipped step holds.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Rigidbody;
class CapsuleCollider;

class CharacterMotor : public Component {
public:
    float acceleration = 40.0f;  // m/s² toward the wanted speed on the ground
    float airControl = 0.5f;     // fraction of that acceleration in the air
    float groundProbe = 0.2f;    // how far below the feet still counts as standing
    bool rootMotion = false;     // the body takes the wanted speed at once, with no run-up or coasting

    // Wanted horizontal velocity (world, m/s) for this frame.
    void move(const glm::vec3& velocity);
    // Jumps at the next physics step with this upward speed, if standing then. False when in the air.
    bool jump(float upSpeed);
    // Turns the character about the vertical toward `direction`, at most `degreesPerSecond`.
    void turnTowards(const glm::vec3& direction, float degreesPerSecond, float dt);
    bool grounded() const { return grounded_; }
    // Horizontal speed the body has now.
    float speed() const;
    // Stops asking for movement (death, cut-scenes).
    void halt();

    void fixedUpdate() override;

    static void bind(TypeBuilder<CharacterMotor>& t);

private:
    bool probeGround(Rigidbody* rb);

    glm::vec3 wanted_{0.0f};
    long wantedFrame_ = -10;
    float jumpSpeed_ = 0.0f;
    bool jumpPending_ = false;
    double jumpAskedAt_ = 0.0;
    float jumpBlock_ = 0.0f;  // seconds after a jump in which the feet do not count as standing
    bool grounded_ = false;
};

}  // namespace mp
