// The scenario command `autoplay <seconds>`: the built-in driver plays the current level until the
// attempt ends (completed or failed) or that much game time has passed. It fails when the game
// stops or stands still (paused, an advert open); what the attempt came to is for the expect lines
// after it.
#include <algorithm>

#include "app/ScenarioCommandTable.h"
#include "app/ScenarioContext.h"
#include "app/ScenarioTargets.h"
#include "engine/core/Engine.h"
#include "game/bot/BotDriver.h"
#include "game/gameplay/GamePlayManager.h"

namespace mp {

namespace {

std::string checkAutoplay(const ScenarioLine& line) {
    double s;
    return readSeconds(line.arg(0), s) && s > 0.0 ? "" : "'" + line.arg(0) + "' is not a number of seconds above 0";
}

constexpr long kStillFrames = 600;
// The longest a line drives, in game seconds: every level's own timer ends an attempt well before
// (300 s at the most), so "autoplay 1e30" means "until the attempt ends", never forever.
constexpr double kLongestDrive = 3600.0;

// Why the driver cannot play now: game time stands still, as for wait.
std::string standingStill(Engine& engine) {
    if (engine.time().suspended) return "a full-screen advert is open and holds the game, so the driver cannot play; ad close first";
    if (engine.time().timeScale <= 0.0f) return "the time scale is 0 (the game is paused), so the driver cannot play; resume first";
    return "game time hardly moves (time scale " + std::to_string(engine.time().timeScale) + "), so the driver cannot play";
}

std::string runAutoplay(ScenarioContext& ctx, const ScenarioLine& line) {
    double seconds = 0;
    readSeconds(line.arg(0), seconds);
    Engine& engine = ctx.engine();
    if (!engine.findObjectOfType<GamePlayManager>())
        return "no level is played in scene \"" + engine.activeSceneName() + "\"; the driver plays the gameplay scene";
    if (engine.time().suspended || engine.time().timeScale <= 0.0f) return standingStill(engine);
    seconds = std::min(seconds, kLongestDrive);
    BotDriver& bot = BotDriver::of(engine);
    bot.begin(engine, seconds);
    // Bounded in frames too, so a game paused for good cannot hold the script forever. A huge number of
    // seconds ("until the attempt ends") must not overflow the frame count.
    const double frames = std::min(seconds * 60.0 * 4.0, 1e15);
    const long maxFrames = static_cast<long>(frames) + 600;
    std::string why;
    long n = 0, still = 0;
    for (; n < maxFrames && !bot.finished(engine); ++n) {
        const double before = engine.time().time;
        why = ctx.advanceFrames(1);
        if (!why.empty()) break;
        // Ten seconds of frames with no game time (an advert opened, the game paused) end the line.
        still = engine.time().time == before ? still + 1 : 0;
        if (still >= kStillFrames) {
            why = standingStill(engine);
            break;
        }
    }
    bot.stop(engine);
    return why;
}

}  // namespace

void addAutoplayCommand(ScenarioCommandTable& table) { table.add({"autoplay", 1, 1, checkAutoplay, runAutoplay}); }

}  // namespace mp
