#pragma once
// What the robot sounds and looks like on foot: footsteps in time with its walk and run, the thump
// of a punch, and dust with a thud where it lands from a jump. Reads the robot's animation
// parameters ("walk", "run", "grounded", "attack"); it never drives them.
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Animator;
class AudioSource;

class RobotFeel : public Component {
public:
    float walkStep = 0.4f;    // s between footsteps walking (two a cycle of the walk)
    float runStep = 0.25f;    // s between footsteps running
    float landingAir = 0.3f;  // s in the air before a landing raises dust

    int steps() const { return steps_; }
    int punches() const { return punches_; }
    int landings() const { return landings_; }

    void start() override;
    void update() override;
    static void bind(TypeBuilder<RobotFeel>& t);

private:
    void play(const char* clip, float volume);
    Animator* anim_ = nullptr;
    Ref<AudioSource> voice_;
    float stepClock_ = 0.0f, air_ = 0.0f;
    bool wasAttacking_ = false, wasGrounded_ = true;
    int steps_ = 0, punches_ = 0, landings_ = 0;
};

}  // namespace mp
