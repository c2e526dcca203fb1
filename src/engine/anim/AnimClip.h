#pragma once
// The states and transitions an Animator plays: keyframed local poses of named parts, and moves
// between states on bool parameters. Written in scenes as a few short lines of text:
//
//   state Idle length 2 loop
//   key 0 Body pos 0,1,0
//   key 1 Body pos 0,1.05,0 rot 0,0,2
//   state Fold length 1.3
//   key 1.3 Body scale 1,0.2,1
//   go * Fold when boa true blend 0.2      ("*" is any state; several "when" must all hold)
//   go Fold Idle when boa false
//   go Attack Idle atEnd                   (when a state that does not loop has played out)
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace mp {

struct AnimClip {
    template <class V>
    struct Key {
        float time;
        V value;
    };
    // One part's keys; each of position, rotation and scale is keyed on its own.
    struct Track {
        std::string part;  // path below the animator's object ("Body/ArmR"); "." is the object itself
        std::vector<Key<glm::vec3>> position;
        std::vector<Key<glm::quat>> rotation;
        std::vector<Key<glm::vec3>> scale;
        bool samplePosition(float t, glm::vec3& out) const;
        bool sampleRotation(float t, glm::quat& out) const;
        bool sampleScale(float t, glm::vec3& out) const;
    };
    struct State {
        std::string name;
        float length = 0.0f;  // seconds; 0 means "as long as its last key"
        bool loop = false;
        std::vector<Track> tracks;
        Track& track(const std::string& part);
    };
    struct Condition {
        std::string parameter;
        bool value = true;
    };
    struct Transition {
        std::string from;  // a state name, or "*" for any state
        std::string to;
        std::vector<Condition> conditions;
        bool atEnd = false;   // also waits for `from` to play out
        float blend = 0.0f;   // seconds of cross-fade
    };

    std::vector<State> states;  // the first is where the animator starts
    std::vector<Transition> transitions;

    State* find(const std::string& name);
    const State* find(const std::string& name) const;

    // Appends the lines to this clip. On a bad line returns false with `error` naming the line
    // number and what is wrong; the lines before it are kept.
    bool parse(const std::vector<std::string>& lines, std::string& error);
    // Lengths left at 0 become the time of the state's last key.
    void finish();
};

}  // namespace mp
