#pragma once
// The scenario command `screenshot <file.png>`: a PNG of the game as it stands after the frames run
// so far, world and UI. It is the frame just drawn, or, when a line since then changed the game or
// no frame was drawn, the game drawn as it stands; a headless run opens an offscreen display the
// first time (the game does not advance for it).
#include <string>

namespace mp {

class GameSession;
class ScenarioCommandTable;

class ScenarioScreenshot {
public:
    // Empty on success, else what went wrong. The frame just drawn is taken as it is (with what
    // only a frame draws: smoke, glows, marks) unless `redraw` says the game changed since.
    static std::string take(GameSession& session, const std::string& path, bool redraw = false);
    static void addCommand(ScenarioCommandTable& table);
};

}  // namespace mp
