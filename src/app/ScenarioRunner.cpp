#include "app/ScenarioRunner.h"

#include <cstdio>
#include <vector>

#include "app/GameSession.h"
#include "app/ScenarioCommandTable.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "game/state/AdManagerCalls.h"
#include "sdk/ads_primary/FullScreenAdView.h"

namespace mp {

namespace {
// A script that works with the ad layer: it sets the networks or consent up, closes or watches an
// advert, expects one, or names the ad manager.
bool worksWithAds(const std::vector<ScenarioLine>& lines) {
    for (const ScenarioLine& l : lines)
        if (l.command == "ads" || l.command == "consent" || l.command == "ad" || l.command == "expect advert" ||
            l.text.find("AdCalls") != std::string::npos)
            return true;
    return false;
}

// Why an expectation may have failed that the line cannot see: a full-screen advert holds the game.
std::string advertNote(Engine& engine, const ScenarioLine& line) {
    if (line.command.rfind("expect", 0) != 0 || line.command == "expect advert") return {};
    FullScreenAdView* view = FullScreenAdView::current(engine);
    if (!view) return {};
    char at[32];
    std::snprintf(at, sizeof at, "%.3f", engine.time().time);
    return " (a " + view->details().network + " " + view->details().format + " advert is open and game time stands still at " +
           at + " s until ad close)";
}

// The indexes of the set and pref lines among a script's opening set-up lines.
std::vector<size_t> openingSetLines(const std::vector<ScenarioLine>& lines, bool ownStart) {
    std::vector<size_t> out;
    for (size_t i = ownStart ? 1 : 0; i < lines.size(); ++i) {
        const std::string& c = lines[i].command;
        if (c == "set" || c == "pref") out.push_back(i);
        else if (c != "ads" && c != "consent" && c != "network" && c.rfind("expect", 0) != 0) break;
    }
    return out;
}

// The ad manager is made by the start-up scene and lives for the whole run, and the game counts on
// it being there. A script that starts at another scene and works with adverts gets one, which
// starts as at a launch; a script that does not keeps to the scene on its own, with no adverts.
void addAdManager(Engine& engine) {
    if (AdManagerCalls::instance) return;
    std::string error;
    if (instantiatePrefab(engine, "AdManager", nullptr, error))
        engine.log().info("scenario: the ad manager a launch makes is added to \"" + engine.activeSceneName() + "\"");
    else
        engine.log().error("scenario: the ad manager could not be made: " + error);
}
}  // namespace

std::string ScenarioRunner::message(const std::string& path, int line, const std::string& text,
                                    const std::string& what) {
    std::string m = "scenario " + path;
    if (line > 0) m += ":" + std::to_string(line);
    if (!text.empty()) m += ": " + text;
    return m + ": " + what;
}

bool ScenarioRunner::load(const std::string& path, ScenarioScript& script) {
    ScenarioError error;
    if (script.load(path, ScenarioCommandTable::standard(), error)) return true;
    std::fprintf(stderr, "%s\n", message(path, error.line, error.text, error.message).c_str());
    return false;
}

ScenarioRunner::Exit ScenarioRunner::run(GameSession& session, const ScenarioScript& script, const std::string& path,
                                         ScenarioContext::FrameDriver driver) {
    ScenarioContext ctx(session, std::move(driver));
    // A script never starts a browser: the links the game opens are logged instead.
    if (auto* platform = session.engine().service<Platform>()) {
        Log* log = &session.engine().log();
        platform->urlSink = [log](const std::string& url) { log->info("OpenURL (scenario, not opened): " + url); };
    }
    const auto& lines = script.lines();
    const bool ownStart = !lines.empty() && lines.front().command == "start";
    const Options& o = session.options();
    if (ownStart && o.levelGiven && lines.front().arg(0) != "GamePlay") {
        std::fprintf(stderr, "%s\n", message(path, lines.front().number, lines.front().text,
                                             "--level starts the gameplay scene, but this script starts another")
                                         .c_str());
        return Malformed;
    }
    // A script's opening set and pref lines (ahead of anything that runs a frame or acts) are
    // applied as the first scene is built, before any of its objects wakes, as if the scene file and
    // the store held those values: a component that reads a field as it is created (a level setup's
    // test mode) sees it, and what it makes of it stands. A line that could not be applied then (its
    // component is made later) runs in its place, where its failure is reported.
    std::vector<bool> appliedEarly(lines.size(), false);
    const std::vector<size_t> beforeWake = openingSetLines(lines, ownStart);
    if (!beforeWake.empty())
        session.engine().beforeNextSceneWakes([&ctx, &lines, &appliedEarly, beforeWake] {
            for (size_t i : beforeWake) appliedEarly[i] = lines[i].handler->run(ctx, lines[i]).empty();
        });
    // The hook holds this call's locals: gone with it, also when no scene was loaded (a failed start).
    struct DropHook {
        Engine& engine;
        ~DropHook() { engine.beforeNextSceneWakes(nullptr); }
    } dropHook{session.engine()};
    if (!ownStart && !session.startLaunchScene()) {  // as a launch; why it failed is in the log
        std::fprintf(stderr, "%s\n", message(path, 0, "", "the launch scene could not be loaded (see the log)").c_str());
        session.quit();
        return Failed;
    }

    // The device and the ad networks as the script sets them up: its ads, consent and network lines
    // ahead of the first wait or frames take effect before the launch's first frame, even behind a
    // press or a key (which run frames of their own).
    std::vector<bool> early(lines.size(), false);
    for (size_t i = 0; i < lines.size() && lines[i].command != "wait" && lines[i].command != "frames"; ++i) {
        const std::string& c = lines[i].command;
        early[i] = c == "ads" || c == "consent" || c == "network";
    }
    Exit result = Passed;
    auto runLine = [&](const ScenarioLine& line) {
        if (line.command == "call" || line.command == "set" || line.command == "ad") ctx.noteChange();
        std::string found = line.handler->run(ctx, line);
        // The game asked to quit, in a frame of the line or in a call outside any (the exit screen's
        // yes): the quit runs now, as on a device (the exit reported to analytics, the store
        // flushed), so the lines after it can check what it did.
        if (session.quitRequested()) session.quit();
        if (found.empty()) return true;
        found += advertNote(session.engine(), line);
        std::fprintf(stderr, "%s\n", message(path, line.number, line.text, found).c_str());
        result = Failed;
        return false;
    };
    const size_t setUpAt = ownStart ? 1 : 0;  // after the script's own start, which runs no frame
    const bool withAds = ownStart && worksWithAds(lines);
    for (size_t i = 0; i < lines.size() && result == Passed; ++i) {
        if (i == setUpAt && withAds) addAdManager(session.engine());
        if (i == setUpAt)
            for (size_t j = i; j < lines.size() && result == Passed; ++j)
                if (early[j]) runLine(lines[j]);
        if (result == Passed && !early[i] && !appliedEarly[i]) runLine(lines[i]);
    }
    session.quit();
    if (result == Passed)
        std::printf("scenario %s: passed (%zu commands, %ld frames)\n", path.c_str(), lines.size(), ctx.framesRun());
    return result;
}

}  // namespace mp
