#pragma once
// The vehicle package's shared settings record: what every car's on-screen controls follow.
// Reached by name as CarSettings.steeringWheel (scenes, scenarios, the gameplay manager's toggle).
namespace mp {

class StaticBuilder;

struct CarSettings {
    // On: the on-screen steering wheel steers; off: the left and right buttons do. Starts on, so the
    // first toggle of the steering mode switches the wheel off.
    static inline bool steeringWheel = true;

    // The fields reachable by name, for the type registry.
    static void bind(StaticBuilder& b);
};

}  // namespace mp
