#pragma once
// Plays the game in a window (or offscreen): opens it, adds the Renderer service, pumps window,
// keyboard, mouse and gamepad events into Input, runs frames and presents them. Closing the window
// is the app quitting: the engine's quit() runs before the window goes. F12 saves a screenshot of
// the frame in the data dir.
#include <memory>

#include "engine/platform/Window.h"

union SDL_Event;

namespace mp {

class Engine;
class GameSession;
class Renderer;
class SdlInput;

class WindowRunner {
public:
    // The session must be open (its services added) before open() is called.
    explicit WindowRunner(GameSession& session);
    ~WindowRunner();
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    // Opens the window (offscreen when options ask) and adds the Renderer to the engine. False, after
    // one log line, when there is no display or no GL: the caller then goes on headless.
    bool open();
    bool isOpen() const { return window_.isOpen(); }

    // Handles pending window events; false once the window was closed (or SDL asked to quit).
    bool pumpEvents();
    // One frame of `dt` seconds: events, the engine's frame, present. False when the app should stop.
    bool step(float dt);
    void present();

    // Frames until the window closes or the engine asks to quit, timed by the real clock and paced
    // to framePeriod(); then the session's quit path runs (the store flushes) and the window closes.
    // With maxFrames > 0 (--frames N) the runner closes its
    // own window after that many frames, through SDL's quit event as a user would; the smoke test
    // uses that. Returns the exit code.
    int run(long maxFrames = 0);

    // Seconds between frame starts: 1 / the settings' graphics.maxFramesPerSecond when above 0, else
    // the display's refresh (60 a second where the display gives none).
    double framePeriod() const;

    Renderer* renderer() const { return renderer_; }
    Window& window() { return window_; }
    long framesDrawn() const { return frames_; }

private:
    void handle(const SDL_Event& e);
    void closeWindow();
    void releaseEverything();  // the window lost focus: nothing stays held
    void applyRenderScale(Renderer& renderer);  // from the settings' graphics.renderScale
    void throttle();  // after a swap: waits for the frame before, so at most two are in flight

    GameSession& session_;
    Engine& engine_;
    Window window_;
    std::unique_ptr<SdlInput> input_;
    Renderer* renderer_ = nullptr;
    long frames_ = 0;
    bool closed_ = false;
    bool controllers_ = false;
    bool firstShown_ = false;
    int shown_ = 0;  // frames presented
    void* inFlight_ = nullptr;  // the fence of the last frame presented (a GLsync)
    bool screenshotWanted_ = false;  // F12 was pressed  // SDL's game controller system started by open()
};

}  // namespace mp
