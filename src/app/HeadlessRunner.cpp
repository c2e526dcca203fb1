/*
 * Steps a session frame by frame until it quits, a signal sets the stop flag or the frame limit is
 * reached, then runs the quit path.
 */
#include "app/HeadlessRunner.h"

#include <chrono>
#include <csignal>
#include <thread>

#include "app/GameSession.h"

namespace mp {

namespace {
volatile std::sig_atomic_t stopRequested = 0;
// A signal handler may do little more than set such a flag; the loop reads it between frames.
void onStopSignal(int) { stopRequested = 1; }
}  // namespace

int HeadlessRunner::run(GameSession& session, Pace pace, long maxFrames) {
    stopRequested = 0;
    auto previousInt = std::signal(SIGINT, onStopSignal);
    auto previousTerm = std::signal(SIGTERM, onStopSignal);

    using Clock = std::chrono::steady_clock;
    const auto step =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(GameSession::kFrameSeconds));
    auto next = Clock::now();
    for (long n = 0; !session.quitRequested() && !stopRequested && (maxFrames <= 0 || n < maxFrames); ++n) {
        session.frame();
        if (pace == Pace::RealTime) {
            // Moves on from the last due time, not from now, so late wake-ups do not add up.
            next += step;
            auto now = Clock::now();
            if (next > now) std::this_thread::sleep_until(next);
            else if (now - next > std::chrono::seconds(1)) next = now;  // after a long hitch, do not race to catch up
        }
    }
    if (stopRequested) session.engine().log().info("Stopped by a signal; quitting");
    session.quit();

    // Restored after quit(), so a signal during the quit path only sets the flag.
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    return 0;
}

}  // namespace mp
