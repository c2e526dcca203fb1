#pragma once
// Plays an object's parts through keyframed states that change on bool parameters, and reaches the
// right hand toward a goal. Each frame, after every update, it advances by deltaTime × speed, poses
// its parts, then calls onAnimatorIK() on the other components of its object (where they set the
// hand goal), and bends the arm. Speed 0 freezes it where it is.
//
// The states come from `clip` (format in AnimClip.h) or from code through clipData() + rebind().
// Like the animation controllers of the usual engines, deactivating the object resets the
// parameters and returns to the first state, unless keepStateOnDisable is set.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimClip.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Animator : public Component {
public:
    float speed = 1.0f;
    std::vector<std::string> clip;        // lines, see AnimClip.h
    std::vector<std::string> parameters;  // bool parameters: "name" (starts false) or "name=true"
    // The right arm, as part paths below this object, for the hand goal.
    std::string rightUpperArm;
    std::string rightLowerArm;
    std::string rightHand;
    bool keepStateOnDisable = false;

    // --- parameters -----------------------------------------------------------------------
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    bool hasParameter(const std::string& name) const;
    std::vector<std::string> parameterNames() const;
    void setTrue(const std::string& name) { setBool(name, true); }
    void setFalse(const std::string& name) { setBool(name, false); }

    // --- states ---------------------------------------------------------------------------
    // Jumps to a state at once, without a blend. An unknown name is logged and ignored.
    void play(const std::string& state);
    const std::string& currentState() const { return current_; }
    bool isPlaying(const std::string& state) const { return current_ == state; }
    float stateTime() const { return time_; }
    // Played fraction of the state (grows past 1 for a looping state).
    float normalizedTime() const;
    // A state that does not loop has played to its end.
    bool stateFinished() const;
    bool inTransition() const { return blendLength_ > 0.0f && blendTime_ < blendLength_; }

    // --- right-hand goal ------------------------------------------------------------------
    // A goal that is not a finite point is ignored (and logged once).
    void setIKPosition(const glm::vec3& goal);
    void setIKWeight(float weight);
    glm::vec3 ikPosition() const { return ikGoal_; }
    float ikWeight() const { return ikWeight_; }

    // --- building in code -----------------------------------------------------------------
    AnimClip& clipData() { return data_; }
    // Adds states and transitions written as clip lines; a bad line is logged. Then rebinds.
    bool loadClip(const std::vector<std::string>& lines);
    // Re-reads the parts and parameters after clipData() changed; keeps the current state if it exists.
    void rebind();

    // Advances the animation by `seconds` of its own time, poses, runs the IK pass. lateUpdate
    // calls this with deltaTime × speed; tests may call it directly.
    void tick(float seconds);

    void awake() override;
    void onDisable() override;
    void lateUpdate() override;

    static void bind(TypeBuilder<Animator>& t);

private:
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1.0f};
    };
    struct Part {
        std::string path;
        ObjectRef object;
        Pose rest;  // the pose the part has where no state keys it
        Pose from;  // the pose a blend starts from
    };

    void parseClip();
    void bindParts();
    void resetParameters();
    void enter(const std::string& state, float blend);
    void checkTransitions();
    // The part's pose at time t of state s (its rest pose where s does not key it, or s is null).
    Pose target(const Part& part, const AnimClip::State* s, float t) const;
    void applyPose();
    void runIK();
    Part* findPart(const std::string& path);
    void warnOnce(const std::string& key, const std::string& text);

    AnimClip data_;
    bool parsed_ = false;
    bool bound_ = false;
    std::vector<Part> parts_;
    using Parameters = std::map<std::string, bool>;
    // The parameters the component declares and its states' transitions test, at their starting values.
    Parameters declared(const AnimClip& states) const;
    // What the parameters read as: before the animator wakes, the declared ones.
    const Parameters& readable() const;
    Parameters params_;
    Parameters defaults_;
    mutable Parameters unawake_;
    std::string current_;
    float time_ = 0.0f;
    float blendTime_ = 0.0f;
    float blendLength_ = 0.0f;
    glm::vec3 ikGoal_{0.0f};
    float ikWeight_ = 0.0f;
    std::set<std::string> warned_;
};

}  // namespace mp
