#pragma once
// The scenario command `screenshot <file.png>`: a PNG of the game as it stands after the frames run
// so far, world and UI. With a window it is the frame just drawn; a headless run opens an offscreen
// display the first time and draws the current state (the game does not advance for it).
#include <string>

namespace mp {

class GameSession;
class ScenarioCommandTable;

class ScenarioScreenshot {
public:
    // Empty on success, else what went wrong.
    static std::string take(GameSession& session, const std::string& path);
    static void addCommand(ScenarioCommandTable& table);
};

}  // namespace mp
