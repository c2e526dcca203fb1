#pragma once
// How the built-in driver steers the police car onto a moving target and rams it: it aims where
// the target will be, slows for sharp turns, backs out when it is stuck, and backs off after each
// hit so that the next ram is a fresh blow.
#include <glm/glm.hpp>

namespace mp {

class CarPilot {
public:
    struct View {
        glm::vec3 position{0.0f};
        glm::vec3 forward{0.0f, 0.0f, 1.0f};  // the car's own +Z, in the world
        float speed = 0.0f;                     // km/h along the car, negative backwards
        glm::vec3 target{0.0f};
        glm::vec3 targetVelocity{0.0f};  // m/s
        int hits = 0;                    // hits the target has taken so far
        // Where to steer when the target is out of sight (a point of its trail); unused while
        // `inSight`, when the pilot aims at the target itself, led by its velocity.
        glm::vec3 waypoint{0.0f};
        bool inSight = true;
        // A zone to stay in (a ring that fills while the car is inside): come in slowly and stop.
        bool hold = false;
    };
    struct Controls {
        float throttle = 0.0f;  // 0..1
        float brake = 0.0f;     // 0..1: brakes, then reverses
        float steer = 0.0f;     // -1 left .. 1 right
    };

    // One decision for a frame of `dt` seconds.
    Controls drive(const View& view, float dt);

    // Signed angle from the car's heading to the aim point, degrees, positive to the right.
    static float bearing(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& point);
    // Where to aim: the target moved on by the time it takes to close the gap, or the waypoint.
    static glm::vec3 aimPoint(const View& view);
    // The speed worth driving at, km/h: quick while far behind, just faster than the target when
    // about to ram it, slower the sharper the turn ahead.
    static float wantedSpeed(const View& view, float bearingDegrees);
    bool reversing() const { return reverseLeft_ > 0.0f; }

private:
    float stuckFor_ = 0.0f;     // seconds with the pedal down and no speed
    float reverseLeft_ = 0.0f;  // seconds of backing out still to do
    float reverseSteer_ = 0.0f;
    int hitsSeen_ = 0;
};

}  // namespace mp
