#pragma once
// Runs a checked scenario script against a game session, line by line, and turns the outcome into
// the process's exit code: 0 every expectation held, 1 a line failed, 2 the script is malformed.
// Messages read "scenario FILE:LINE: <the line>: <what was found instead>".
#include <string>

#include "app/ScenarioContext.h"
#include "app/ScenarioScript.h"

namespace mp {

class GameSession;

class ScenarioRunner {
public:
    enum Exit { Passed = 0, Failed = 1, Malformed = 2 };

    // Reads and checks the file; on a malformed line prints the message and returns false.
    static bool load(const std::string& path, ScenarioScript& script);
    // Starts the first scene (the script's start line, or the launch scene), runs every line and
    // runs the quit path at the end. Prints the first failure.
    // `driver` runs one frame (a window's step); null runs the session's frames headless.
    static Exit run(GameSession& session, const ScenarioScript& script, const std::string& path,
                    ScenarioContext::FrameDriver driver = nullptr);

    static std::string message(const std::string& path, int line, const std::string& text, const std::string& what);
};

}  // namespace mp
