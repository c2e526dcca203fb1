#pragma once
// What a scenario command works on: the running game session and the clock of whole 1/60 s frames
// the script advances it by.
#include <cstddef>
#include <functional>
#include <string>

namespace mp {

class Engine;
class GameSession;

class ScenarioContext {
public:
    // One frame of the game; by default the session's own. A window runner passes its step, so the
    // frames are drawn (and can be looked at) too. It answers false once the game should stop.
    using FrameDriver = std::function<bool()>;

    explicit ScenarioContext(GameSession& session, FrameDriver driver = nullptr);

    GameSession& session() { return session_; }
    Engine& engine();
    // Log lines before this index were written before the script began (none, in a fresh process).
    size_t logStart() const { return logStart_; }

    // Runs n frames. Returns an empty string, or why they could not all run (the game has quit).
    std::string advanceFrames(long n);
    // Runs whole frames until `seconds` of game time have passed. Fails at once, rather than
    // spinning forever, when the time scale is 0 (or drops to 0 on the way). While a full-screen
    // advert suspends the game, its frames count their real time.
    std::string advanceGameTime(double seconds);

    long framesRun() const { return framesRun_; }
    // Whether a line since the last frame may have changed what is on screen (a call, a set, an
    // advert closed): the frame's picture is then out of date.
    bool changedSinceFrame() const { return changedSinceFrame_; }
    void noteChange() { changedSinceFrame_ = true; }

private:
    std::string stopped() const;
    bool step();

    GameSession& session_;
    FrameDriver driver_;
    bool driverStopped_ = false;
    size_t logStart_ = 0;
    long framesRun_ = 0;
    bool changedSinceFrame_ = false;
};

}  // namespace mp
