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
    changedSinceFrame_ = false;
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
    // Frames carry float deltas; a hair of slack keeps "wait 1" at exactly 60 frames.
    const double slack = 1e-6;
    double waited = 0.0;
    while (waited + slack < seconds) {
        if (session_.quitRequested() || driverStopped_) return stopped();
        // While a full-screen advert holds the game no game time passes; the wait counts the
        // advert's real time instead, so a script can wait on it (or close it) and go on.
        const bool suspended = e.time().suspended;
        if (!suspended && e.time().timeScale <= 0.0f) {
            char left[32];
            std::snprintf(left, sizeof left, "%.3f", seconds - waited);
            return "the time scale is 0, so game time stands still (" + std::string(left) +
                   " s still to wait); use frames to advance while paused";
        }
        const double before = e.time().time;
        step();
        waited += suspended ? double(e.time().unscaledDeltaTime) : e.time().time - before;
    }
    return {};
}

}  // namespace mp
