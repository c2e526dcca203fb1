#include "engine/platform/Window.h"

#include <SDL2/SDL.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/Log.h"

namespace mp {

Window::~Window() { close(); }

void Window::setRenderThreadsFromCores() {
    if (std::getenv("LP_NUM_THREADS")) return;
    int cores = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
    if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
    if (cores <= 0) cores = 1;
    setenv("LP_NUM_THREADS", std::to_string(cores).c_str(), 0);
}

bool Window::open(const WindowConfig& config) {
    close();
    setRenderThreadsFromCores();
    offscreen_ = config.offscreen;
    if (offscreen_) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY")) {
        // Trying Wayland with no compositor only prints library noise before the same answer.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    // A second window (tests, the benchmark after a run) needs its own start of the video system.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log_.error(std::string("No display (") + SDL_GetError() +
                   "): running without a window; --offscreen renders with no display");
        return false;
    }
    videoInit_ = true;
    // Without a display SDL quietly picks its offscreen driver; a player asking for a window should
    // hear that there is none rather than get an invisible one.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!offscreen_ && (name == "offscreen" || name == "dummy") && !(asked && name == asked)) {
        log_.error("No display (no X11 or Wayland server to show a window on): running without a window; "
                   "--offscreen renders with no display");
        close();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No depth or stencil buffer: the world has its own image with a depth buffer (Renderer), and
    // what draws into the window (the copy of the world, the UI) needs none. llvmpipe fills a
    // colour-only target with simple shaders several times faster.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // No high-DPI drawable: pointer events and the drawable then share one pixel grid, which the UI's
    // hit tests rely on.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (config.fullscreen && !offscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(config.width, 64), std::max(config.height, 64), flags);
    if (!window_) {
        log_.error(std::string("No window (") + SDL_GetError() + "): running without a window");
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        log_.error(std::string("No OpenGL 3.3 context (") + SDL_GetError() + "): running without a window");
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // vsync paces a real window; offscreen frames (tests, the benchmark) should not wait for anything.
    SDL_GL_SetSwapInterval(config.vsync && !offscreen_ ? 1 : 0);
    SDL_SetWindowMinimumSize(window_, 160, 90);
    glm::ivec2 size = drawableSize();
    int depthBits = -1;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);
    log_.info("Window " + std::to_string(size.x) + "x" + std::to_string(size.y) + (offscreen_ ? " (offscreen)" : "") +
              " on SDL's " + name + " video driver, " + std::to_string(depthBits) + " depth bits");
    return true;
}

void Window::close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInit_ = false;
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

glm::ivec2 Window::drawableSize() const {
    if (!window_) return {0, 0};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

}  // namespace mp
