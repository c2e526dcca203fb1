#pragma once
// Plays the game without a window: fixed 1/60 s frames until the game quits or the process is
// asked to stop (SIGINT, SIGTERM), then the quit path, so the store is flushed on either way out.
namespace mp {

class GameSession;

class HeadlessRunner {
public:
    enum class Pace { AsFastAsPossible, RealTime };
    // Returns the process exit code.
    // With maxFrames > 0 it stops (and quits the game) after that many frames.
    static int run(GameSession& session, Pace pace, long maxFrames = 0);
};

}  // namespace mp
