#pragma once
// Keeps a vehicle in play: one that has fallen below the world or lies on its side or roof for a
// moment is put back upright on the nearest road of the street grid, near where it last drove, with
// its motion stopped. Sits on the vehicle's object (the one with its rigid body).
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class VehicleRecovery : public Component {
public:
    // The street grid: road centre lines every `roadStep` metres from `roadMin` to `roadMax` on both
    // axes (the city's roads).
    float roadStep = 60.0f;
    float roadMin = -180.0f;
    float roadMax = 180.0f;
    // Metres from the centre line to the middle of the lane the vehicle is put in.
    float laneOffset = 3.0f;
    // Below this height (m) the vehicle has left the world.
    float fallHeight = -3.0f;
    // The vehicle counts as overturned while its up axis is less than this far from the horizontal
    // (its world up's y; 0.35 is about 70 degrees of tilt), and it is slower than `stuckSpeed` (m/s)...
    float tiltLimit = 0.35f;
    float stuckSpeed = 3.0f;
    // ...for this long (s): a car that only rocks on two wheels for a moment is left alone.
    float overturnedSeconds = 2.0f;
    // Height (m) above the road at which the vehicle is put back, so its wheels settle onto it.
    float dropHeight = 0.6f;

    // Where the vehicle would be put back if it were recovered now (position and heading in degrees).
    glm::vec3 recoveryPoint(float& yawDegrees) const;
    // Puts the vehicle back on the road at once.
    void recover();

    // The scene-load check: a street grid that exists.
    std::string validate() const;

    void start() override;
    void update() override;

    static void bind(TypeBuilder<VehicleRecovery>& t);

private:
    glm::vec3 lastGood_{0.0f};
    float lastGoodYaw_ = 0.0f;
    float overturnedFor_ = 0.0f;
};

}  // namespace mp
