#pragma once
// The command line, parsed once at start-up; every runner (window, headless, scenario) reads it.
#include <cstdint>
#include <string>

namespace mp {

struct Options {
    bool headless = false;
    bool offscreen = false;
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    std::string dataDir;       // the store, the log and the analytics database live here
    int level = 0;             // with levelGiven: start the gameplay scene at this level (any number)
    bool levelGiven = false;
    std::string settingsPath;  // default <assetsDir>/settings.json
    std::string assetsDir;     // default the source tree's assets/
    bool offline = false;
    std::string scenarioPath;  // empty: no scenario
    bool freshData = false;    // empty the data dir before starting (tests use it)
    bool bench = false;
    bool autoplay = false;
    std::string scene;         // empty: the settings' start-up scene (or "GamePlay" with --level)
    bool analyticsReport = false;  // print the stored analytics per level and exit
    bool analyticsDump = false;    // print every stored analytics event and exit
    long frames = 0;           // 0: run until the player quits; otherwise close after that many frames
    std::uint32_t seed = 0;    // 0: not given
    bool help = false;
};

// Fills `out` from the command line. On a bad option or value returns false with a message in
// `error` (the caller prints it and exits with 2). Defaults that depend on the environment are
// filled in here too.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);

// The text printed by --help: every option, one a line.
std::string optionsHelp();

}  // namespace mp
