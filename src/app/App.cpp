#include "app/App.h"

#include <cstdio>

#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/ScenarioRunner.h"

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

    // A script is read and checked whole before the game starts, so a typo costs no run.
    ScenarioScript script;
    if (!options.scenarioPath.empty() && !ScenarioRunner::load(options.scenarioPath, script))
        return ScenarioRunner::Malformed;

    GameSession session(options);
    session.open();
    if (!options.scenarioPath.empty()) return ScenarioRunner::run(session, script, options.scenarioPath);

    session.startLaunchScene();
    if (options.headless) return HeadlessRunner::run(session, HeadlessRunner::Pace::AsFastAsPossible);
    // Until the window runner is part of the build, a plain launch plays headless at the pace of a
    // real game so its log can be watched.
    session.engine().log().info("No window in this build: running headless in real time (Ctrl+C quits)");
    return HeadlessRunner::run(session, HeadlessRunner::Pace::RealTime);
}

}  // namespace mp
