#include "app/App.h"

#include <cstdio>
#include <memory>

#include "app/Bench.h"
#include "app/DriverPreload.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/ScenarioRunner.h"
#include "app/StartupTimeline.h"
#include "app/WindowRunner.h"
#include "engine/audio/AudioSystem.h"
#include "game/bot/BotDriver.h"
#include "sdk/analytics/AnalyticsReport.h"

namespace mp {

int runApp(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "metro-patrol: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(optionsHelp().c_str(), stdout);
        return 0;
    }

    if (options.bench) return Bench::run(options);
    if (options.analyticsReport || options.analyticsDump)
        return AnalyticsReport::print(options.dataDir, options.analyticsDump);

    // A script is read and checked whole before the game starts, so a typo costs no run.
    ScenarioScript script;
    if (!options.scenarioPath.empty() && !ScenarioRunner::load(options.scenarioPath, script))
        return ScenarioRunner::Malformed;

    StartupTimeline::mark("to main");
    // A launch that opens a window loads the GL driver beside the session's opening.
    std::unique_ptr<DriverPreload> driver;
    if (!options.headless) driver = std::make_unique<DriverPreload>();
    GameSession session(options);
    session.open();
    StartupTimeline::mark("session");
    if (!options.scenarioPath.empty()) {
        if (!options.headless) {
            // Shown in a window (or drawn offscreen), frame by frame at the script's pace.
            WindowRunner window(session);
            if (window.open())
                return ScenarioRunner::run(session, script, options.scenarioPath,
                                           [&window] { return window.step(GameSession::kFrameSeconds); });
        }
        return ScenarioRunner::run(session, script, options.scenarioPath);
    }

    // A launch scene that does not load is the end of the run, not an empty window (the reason is logged).
    constexpr int kNoScene = 1;
    if (options.headless) {
        if (!session.startLaunchScene()) return kNoScene;
        if (options.autoplay) BotDriver::of(session.engine()).begin(session.engine(), BotDriver::kForever);
        return HeadlessRunner::run(session, HeadlessRunner::Pace::AsFastAsPossible, options.frames);
    }
    {
        // The window comes first: the scene's components find the renderer and the UI's drawing ready.
        WindowRunner window(session);
        if (window.open()) {
            // Opened beside the start-up: the first frame does not wait for the sound library.
            if (auto* audio = session.engine().service<AudioSystem>()) audio->openDeviceInBackground(session.engine().log());
            StartupTimeline::mark("sound");
            if (!session.startLaunchScene()) return kNoScene;
            StartupTimeline::mark("scene");
            // A person can watch the built-in driver play (it hands back nothing; close to stop).
            if (options.autoplay) BotDriver::of(session.engine()).begin(session.engine(), BotDriver::kForever);
            return window.run(options.frames);
        }
    }
    // No display: play on headless at the pace of a real game, so its log can be watched.
    if (!session.startLaunchScene()) return kNoScene;
    if (options.autoplay) BotDriver::of(session.engine()).begin(session.engine(), BotDriver::kForever);
    return HeadlessRunner::run(session, HeadlessRunner::Pace::RealTime, options.frames);
}

}  // namespace mp
