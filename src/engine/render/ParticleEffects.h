#pragma once
// The game's particle effects by name, each with its budget: the most particles one use of it may
// ask for. bench/effects_bench.cpp holds the whole pool at these loads.
//
//   name        use                                   budget
//   explosion   a car going up: flash, fire, smoke    160 at once
//   fire        a burning wreck, per second           40 a second (about 45 alive)
//   smoke       a smoking wreck, per second           12 a second (about 40 alive)
//   sparks      metal on metal at a ram               36 at once
//   dust        a wheel on the move, per second       10 a second per wheel
//   landing     the robot's feet hitting the ground   24 at once
//   tyreSmoke   a wheel skidding, per second          24 a second per wheel
#include <string>
#include <vector>

#include "engine/render/ParticleSystem.h"

namespace mp {

struct ParticleEffects {
    static const std::vector<std::string>& names();
    static bool known(const std::string& name);
    // The bursts of one use of the effect at `position`, moving with `velocity`. Continuous effects
    // (fire, smoke, dust, tyreSmoke) give one particle a burst: call at their rate.
    static std::vector<ParticleBurst> make(const std::string& name, const glm::vec3& position,
                                           const glm::vec3& velocity = glm::vec3(0.0f), const glm::vec3& normal = {0, 1, 0});
    static int budget(const std::string& name);
};

}  // namespace mp
