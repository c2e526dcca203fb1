#include "app/ScenarioContext.h"

#include <cstdio>

#include "app/GameSession.h"

namespace mp {

ScenarioContext::ScenarioContext(GameSession& session, FrameDriver driver)
    : session_(session), driver_(std::move(driver)) {}

bool ScenarioContext::step() {
    if (driver_) {
        if (!driver_()) driverStopped_ = true;
    } else {
        session_.frame();
    }
    ++framesRun_;
    return !driverStopped_;
}

Engine& ScenarioContext::engine() { return session_.engine(); }

std::string ScenarioContext::stopped() const {
    const std::string when = " (after " + std::to_string(framesRun_) + " frames of the script), so no frame can run";
    if (driverStopped_ && !session_.quitRequested()) return "the window was closed" + when;
    return "the game has quit" + when;
}

std::string ScenarioContext::advanceFrames(long n) {
    for (long i = 0; i < n; ++i) {
        if (session_.quitRequested() || driverStopped_) return stopped();
        step();
    }
    return {};
}

std::string ScenarioContext::advanceGameTime(double seconds) {
    Engine& e = engine();
    const double target = e.time().time + seconds;
    // Frames carry float deltas; a hair of slack keeps "wait 1" at exactly 60 frames.
    const double slack = 1e-6;
    while (e.time().time + slack < target) {
        if (session_.quitRequested() || driverStopped_) return stopped();
        if (e.time().timeScale <= 0.0f) {
            char left[32];
            std::snprintf(left, sizeof left, "%.3f", target - e.time().time);
            return "the time scale is 0, so game time stands still (" + std::string(left) +
                   " s still to wait); use frames to advance while paused";
        }
        step();
    }
    return {};
}

}  // namespace mp
