#pragma once
// One run of the game: the engine with every service the game needs, the data dir and its log,
// and the first scene. The window, headless and scenario runners all drive a GameSession.
//
//   GameSession session(options);
//   session.open();
//   session.startLaunchScene();
//   while (!session.quitRequested()) session.frame();
//   session.quit();
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/core/Engine.h"

namespace mp {

class GameSession {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    explicit GameSession(Options options);
    // Runs the quit path if nobody did, so the store is flushed on every way out.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Prepares the data dir (the game's own files removed first with --fresh-data), opens its log.txt and adds the
    // services. Problems (a data dir that cannot be made, a damaged store) are logged and the
    // game goes on with what works.
    void open();

    // The scene a launch starts with: the gameplay scene at --level N, else the settings' start-up
    // scene. Returns false when it could not be loaded (the reason is logged).
    bool startLaunchScene();
    // Loads a scene by name at once. Returns false when it could not be loaded.
    bool startScene(const std::string& name);
    // The scene a plain launch opens (the settings' start-up scene).
    std::string startupSceneName() const;

    void frame(float realDelta = kFrameSeconds) { engine_.frame(realDelta); }
    bool quitRequested() const { return engine_.quitRequested(); }
    // onApplicationQuit everywhere, then the services (the store flushes). Runs once.
    void quit();

    Engine& engine() { return engine_; }
    // True for the files a run keeps in its data dir (the only ones --fresh-data removes).
    static bool isOwnDataFile(const std::string& name);
    const Options& options() const { return options_; }

private:
    void prepareDataDir();

    Options options_;
    Engine engine_;
    bool opened_ = false;
    bool quit_ = false;
};

}  // namespace mp
