#pragma once
// The game's window and its OpenGL 3.3 core context (SDL2). With `offscreen` it uses SDL's offscreen
// video driver: real GL through EGL with no display at all, for tests, screenshots and benchmarks.
#include <glm/glm.hpp>
#include <string>

struct SDL_Window;

namespace mp {

class Log;

struct WindowConfig {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool offscreen = false;
    bool vsync = true;  // only on a real window; offscreen frames run as fast as they can
    std::string title = "Metro Patrol";
};

class Window {
public:
    explicit Window(Log& log) : log_(log) {}
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its GL context current. False, after one log line saying why
    // (no display, no GL), when it cannot; nothing is left open then.
    bool open(const WindowConfig& config);
    void close();
    bool isOpen() const { return window_ != nullptr; }
    bool offscreen() const { return offscreen_; }

    void swap();
    glm::ivec2 drawableSize() const;
    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }

    // Mesa's software rasteriser uses LP_NUM_THREADS threads; when unset, use the cores we may run on.
    static void setRenderThreadsFromCores();

private:
    Log& log_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool videoInit_ = false;
};

}  // namespace mp
