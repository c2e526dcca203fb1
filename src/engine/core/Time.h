#pragma once
// Frame time as the game sees it. deltaTime is scaled by timeScale; unscaledDeltaTime is not.
// Inside fixedUpdate and physics callbacks deltaTime reads the fixed step.

namespace mp {

struct Time {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    double time = 0.0;          // game time since start: sum of scaled frame times
    double unscaledTime = 0.0;  // real time since start, as the frames report it
    long frameCount = 0;
    bool inFixedStep = false;
    // Longest frame the game accepts; a longer hitch is clamped so physics cannot spiral.
    float maximumDeltaTime = 1.0f / 3.0f;
    int maxFixedStepsPerFrame = 8;
    // A full-screen overlay (an advert) holds the app, as a phone does while another activity is in
    // front: no game time passes (no fixed steps, game-time waits and schedules stand still), sound
    // is paused and the keys do not reach the game. Real time, update and the UI's taps go on.
    bool suspended = false;
};

}  // namespace mp
