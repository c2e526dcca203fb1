/*
 * Turns the command line into an Options value and prints the help, both from one table of option
 * specs. Parsing looks each argument up in the table and lets the entry's apply function check and
 * store the value. Once all arguments are read, it refuses combinations that contradict each
 * other, then fills the paths still empty with defaults. That order matters: until the last step
 * an empty path means that the option was not given.
 */
#include "app/Options.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/TextFile.h"

#ifndef MP_SOURCE_DIR
// Used when the build defines no source folder: the default assets are then ./assets under the
// working directory. It has to be a string literal, because it is joined to "/assets" at compile
// time.
#define MP_SOURCE_DIR "."
#endif

namespace mp {

namespace {

// One command-line option: its name, the placeholder of its value (empty for a flag), its help
// line and what it does with the value. A single table drives both parsing and --help, so the
// help can never forget an option.
struct OptionSpec {
    const char* name;
    const char* value;
    const char* help;
    // Stores the value, or returns false with the reason in the last argument. The parser puts the
    // option's name in front, as in "--width: needs a number".
    std::function<bool(Options&, const std::string&, std::string&)> apply;
};

// Reads a whole decimal number between min and max, both included. On failure `out` is left alone
// and `error` says why.
bool toInt(const std::string& text, long min, long max, long& out, std::string& error) {
    if (text.empty()) {
        error = "needs a number";
        return false;
    }
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use: for "12px" end points at "p", for "abc"
    // at "a", and both are refused.
    if (*end || errno == ERANGE) {
        error = "'" + text + "' is not a whole number";
        return false;
    }
    if (v < min || v > max) {
        error = "'" + text + "' is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")";
        return false;
    }
    out = v;
    return true;
}

template <class F>
OptionSpec flag(const char* name, const char* help, F set) {
    // `set` is captured by copy, because the spec lives on in the table after this call returns.
    return {name, "", help, [set](Options& o, const std::string&, std::string&) {
                set(o);
                return true;
            }};
}

OptionSpec text(const char* name, const char* value, const char* help, std::string Options::*member) {
    return {name, value, help, [member](Options& o, const std::string& v, std::string& error) {
                // An empty string stands for "not given" in these members, so "--scene=" is
                // refused here instead of being quietly ignored later.
                if (v.empty()) {
                    error = "needs a non-empty value";
                    return false;
                }
                o.*member = v;
                return true;
            }};
}

template <class T>
OptionSpec number(const char* name, const char* value, const char* help, T Options::*member, long min, long max) {
    return {name, value, help, [member, min, max](Options& o, const std::string& v, std::string& error) {
                long n = 0;
                if (!toInt(v, min, max, n, error)) return false;
                // The cast loses nothing as long as the range in the table fits T; keep to that
                // when adding an entry.
                o.*member = static_cast<T>(n);
                return true;
            }};
}

const std::vector<OptionSpec>& specs() {
    // Built on the first call and never changed, so the parser can hold a pointer to an entry.
    static const std::vector<OptionSpec> table = {
        flag("--headless", "run without a window or sound, a fixed 1/60 s step as fast as it goes",
             [](Options& o) { o.headless = true; }),
        flag("--offscreen", "render with no display (screenshots in tests)", [](Options& o) { o.offscreen = true; }),
        flag("--fullscreen", "play full screen", [](Options& o) { o.fullscreen = true; }),
        number("--width", "PIXELS", "window width (default 1280)", &Options::width, 64, 16384),
        number("--height", "PIXELS", "window height (default 720)", &Options::height, 64, 16384),
        text("--data-dir", "DIR", "store, log and analytics database (default $XDG_DATA_HOME/metro-patrol)",
             &Options::dataDir),
        // Any whole number: a level outside 1 to 10 plays as the game's "any other level".
        {"--level", "N", "start the gameplay scene at level N",
         [](Options& o, const std::string& v, std::string& error) {
             long n = 0;
             if (!toInt(v, -1000000, 1000000, n, error)) return false;
             o.level = static_cast<int>(n);
             // Tells "--level 0" from no --level at all, since 0 is also the default.
             o.levelGiven = true;
             return true;
         }},
        text("--settings", "FILE", "settings file replacing assets/settings.json", &Options::settingsPath),
        text("--assets", "DIR", "the assets folder (default the source tree's assets/)", &Options::assetsDir),
        flag("--offline", "the device reports no internet", [](Options& o) { o.offline = true; }),
        text("--scenario", "FILE", "run an automation script: exit 0 passed, 1 failed, 2 malformed",
             &Options::scenarioPath),
        flag("--fresh-data", "empty the data dir before starting", [](Options& o) { o.freshData = true; }),
        flag("--bench", "run a fixed number of frames and print what a frame costs (with --level N: of that level)",
             [](Options& o) { o.bench = true; }),
        flag("--autoplay", "let the built-in driver play the level", [](Options& o) { o.autoplay = true; }),
        flag("--analytics-report", "print each level's starts, completions and failures, then exit",
             [](Options& o) { o.analyticsReport = true; }),
        flag("--analytics-dump", "print every stored analytics event, one a line, then exit",
             [](Options& o) { o.analyticsDump = true; }),
        text("--scene", "NAME", "start this scene instead of the start-up scene", &Options::scene),
        number("--frames", "N", "close the window (or stop headless) after N frames", &Options::frames, 1,
               1000000000L),
        number("--seed", "N", "seed of the game's random numbers (1 to 4294967295)", &Options::seed, 1, 4294967295L),
        flag("--help", "print this list", [](Options& o) { o.help = true; }),
    };
    return table;
}

// A variable that is set but empty counts as unset. With only HOME=/root the result is
// /root/.local/share/metro-patrol.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/metro-patrol";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/metro-patrol";
    return "metro-patrol-data";  // no home at all (a bare container): beside the working directory
}

}  // namespace

// Stops at the first problem, and `out` may then be partly filled. An option given twice keeps its
// last value.
bool parseOptions(int argc, char** argv, Options& out, std::string& error) {
    out = Options{};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // Splits at the first "=", so "--data-dir=/tmp/a=b" gives the value "/tmp/a=b". The rfind
        // from position 0 tests that the argument starts with "--".
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            // Remembers the "=" even when nothing follows it: "--data-dir=" then fails on its
            // empty value instead of taking the next argument, and "--help=" is refused.
            inlineValue = true;
        }
        const OptionSpec* option = nullptr;
        for (const auto& s : specs())
            if (arg == s.name) option = &s;
        if (!option) {
            error = "unknown option '" + arg + "' (--help lists them)";
            return false;
        }
        // An empty placeholder is what marks a flag.
        const bool takesValue = *option->value != 0;
        if (takesValue && !inlineValue) {
            if (i + 1 >= argc) {
                error = arg + " needs a value (" + option->value + ")";
                return false;
            }
            // The next argument is taken whatever it looks like, so "--level -3" works; the step
            // of i keeps it from being read as an option.
            value = argv[++i];
        } else if (!takesValue && inlineValue) {
            error = arg + " takes no value";
            return false;
        }
        std::string why;
        if (!option->apply(out, value, why)) {
            error = arg + ": " + why;
            return false;
        }
    }
    // Options that another one would silently override are refused together.
    if (out.levelGiven && !out.scene.empty() && out.scene != "GamePlay") {
        // Naming GamePlay itself is allowed, as both options then ask for the same scene.
        error = "--level starts the gameplay scene; it cannot be combined with --scene " + out.scene;
        return false;
    }
    // A device, FIFO or folder given as a file would block the read or pass for an empty file.
    for (auto [option, path] : {std::pair{"--settings", &out.settingsPath}, std::pair{"--scenario", &out.scenarioPath}}) {
        // Only paths given by the user are checked; the default settings path is filled in further
        // down.
        if (path->empty()) continue;
        const std::string what = TextFile::notAFile(*path);
        if (!what.empty()) {
            error = std::string(option) + ": " + *path + " " + what;
            return false;
        }
    }
    if (!out.scenarioPath.empty() && (out.bench || out.analyticsReport || out.analyticsDump)) {
        error = std::string(out.bench ? "--bench" : out.analyticsReport ? "--analytics-report" : "--analytics-dump") +
                " runs on its own and would skip the script; run --scenario separately";
        return false;
    }
    if (!out.scenarioPath.empty() && (out.autoplay || out.frames)) {
        // A non-zero frames means that --frames was given, since the table's smallest value for it
        // is 1.
        error = std::string(out.autoplay ? "--autoplay" : "--frames") +
                " has no effect with --scenario (the script's own autoplay, wait and frames lines drive it)";
        return false;
    }
    // The assets folder comes first because the settings path is built from it: "--assets /tmp/a"
    // alone gives /tmp/a/settings.json.
    if (out.assetsDir.empty()) out.assetsDir = MP_SOURCE_DIR "/assets";
    if (out.settingsPath.empty()) out.settingsPath = out.assetsDir + "/settings.json";
    if (out.dataDir.empty()) out.dataDir = defaultDataDir();
    return true;
}

std::string optionsHelp() {
    std::string s = "usage: metro-patrol [options]\n\n";
    for (const auto& option : specs()) {
        std::string left = std::string("  ") + option.name + (*option.value ? std::string(" ") + option.value : "");
        // Pads the left part to 24 columns so the help texts line up: "  --width PIXELS" has 16
        // characters and gets 8 spaces. One of 24 or more would get two spaces and push its help
        // to the right.
        if (left.size() < 24) left.resize(24, ' ');
        else left += "  ";
        s += left + option.help + "\n";
    }
    return s;
}

}  // namespace mp
