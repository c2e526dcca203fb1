#include "app/WindowRunner.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/ContentReloader.h"
#include "app/GameSession.h"
#include "app/ResidentMemory.h"
#include "app/StartupTimeline.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ProgramBinaryCache.h"
#include "engine/render/Renderer.h"
#include "engine/store/Settings.h"
#include "engine/ui/UISystem.h"

namespace mp {

WindowRunner::WindowRunner(GameSession& session)
    : session_(session), engine_(session.engine()), window_(session.engine().log()) {}

WindowRunner::~WindowRunner() { closeWindow(); }

void WindowRunner::throttle() {
    // A software rasteriser queues whole frames (dozens of them, megabytes each) while the game runs
    // ahead of it, and an offscreen swap waits for nothing. Waiting here for the frame before this
    // one keeps at most two frames in flight: memory stays flat and the figures are those of frames
    // actually drawn.
    if (inFlight_) {
        glClientWaitSync(static_cast<GLsync>(inFlight_), GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1000000000));
        glDeleteSync(static_cast<GLsync>(inFlight_));
    }
    inFlight_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void WindowRunner::closeWindow() {
    if (inFlight_ && renderer_ && renderer_->ok()) glDeleteSync(static_cast<GLsync>(inFlight_));
    inFlight_ = nullptr;
    input_.reset();
    if (window_.isOpen())
        if (auto* ui = engine_.service<UISystem>()) ui->shutdownDrawing();
    if (renderer_) renderer_->releaseContext();
    ProgramBinaryCache::close();
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllers_ = false;
    window_.close();
}

bool WindowRunner::open() {
    const Options& o = session_.options();
    WindowConfig config;
    config.width = o.width;
    config.height = o.height;
    config.fullscreen = o.fullscreen;
    config.offscreen = o.offscreen;
    if (engine_.service<Renderer>()) {
        engine_.log().error("WindowRunner: this session already has a renderer; one window per session");
        return false;
    }
    if (!window_.open(config)) return false;
    StartupTimeline::mark("window");
    controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllers_) engine_.log().info(std::string("No game controllers: ") + SDL_GetError());

    // Linked programs are kept in the data folder: a launch after the first compiles no GLSL.
    ProgramBinaryCache::open(o.dataDir + "/shaders", engine_.log());
    // The renderer's and the UI's programs, when not kept, are compiled in one context made for them.
    ProgramBinaryCache::Batch startProgramsTogether;
    auto& renderer = engine_.emplaceService<Renderer>(engine_.log(), window_.sdlWindow(), window_.glContext());
    renderer_ = &renderer;
    if (!renderer.ok()) {
        engine_.log().error("Renderer could not start: running without a window");
        renderer.releaseContext();
        window_.close();
        return false;
    }
    StartupTimeline::mark("renderer");
    applyRenderScale(renderer);
    if (auto* physics = engine_.service<PhysicsWorld>()) {
        renderer.groundProbe = [physics](const glm::vec3& from, float& groundY) {
            RaycastHit hit;
            if (!physics->raycast(from + glm::vec3(0, 0.3f, 0), glm::vec3(0, -1, 0), 60.0f, hit, QueryStatic))
                return false;
            groundY = hit.point.y;
            return true;
        };
    }
    if (auto* input = engine_.service<Input>()) input_ = std::make_unique<SdlInput>(*input);
    // Scene and prefab files edited while the game runs are read again (F5 forces it).
    engine_.emplaceService<ContentReloader>(o.assetsDir, true);
    if (auto* ui = engine_.service<UISystem>()) {
        glm::ivec2 size = window_.drawableSize();
        ui->setScreenSize(size.x, size.y);
        ui->initDrawing(engine_, o.assetsDir);
        StartupTimeline::mark("ui");
    }
    return true;
}

void WindowRunner::handle(const SDL_Event& e) {
    if (renderer_) renderer_->dispatchEvent(e);
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseEverything();
            return;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) screenshotWanted_ = true;
            if (e.key.keysym.sym == SDLK_F5 && !e.key.repeat)
                if (auto* reloader = engine_.service<ContentReloader>()) reloader->reload(engine_);
            break;
        default:
            break;
    }
    if (input_) input_->handle(e);
}

void WindowRunner::releaseEverything() {
    // The key-up of a key held while the window lost focus goes to another window; without this the
    // car would drive on by itself.
    Input* input = engine_.service<Input>();
    if (!input) return;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        if (input->getKey(static_cast<Key>(k))) input->keyEvent(static_cast<Key>(k), false);
    for (int b = 0; b < 3; ++b)
        if (input->getMouseButton(b)) input->mouseButtonEvent(b, false);
}

bool WindowRunner::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    return !closed_;
}

void WindowRunner::present() {
    if (!renderer_ || !renderer_->frameReady()) return;
    window_.swap();
    throttle();
    renderer_->framePresented();
    if (++shown_ == 2) {
        // The frame after the first builds what the first one left out (the start-up scene's world,
        // the UI's other paints): how long it held the screen still is worth seeing beside it.
        char text[96];
        std::snprintf(text, sizeof text, "Window: second frame shown %.3f s after launch",
                      StartupTimeline::sinceLaunchMs() / 1000.0);
        engine_.log().info(text);
    }
    if (!firstShown_) {
        firstShown_ = true;
        StartupTimeline::mark("present");
        char text[96];
        std::snprintf(text, sizeof text, "Window: first frame shown %.3f s after launch",
                      StartupTimeline::sinceLaunchMs() / 1000.0);
        engine_.log().info(text);
        engine_.log().info("Start-up: " + StartupTimeline::summary());
    }
}

bool WindowRunner::step(float dt) {
    // The last frame is shown only now, so between frames screenshots read what was drawn.
    present();
    if (!pumpEvents()) return false;
    glm::ivec2 size = window_.drawableSize();
    if (renderer_) renderer_->setViewport(size.x, size.y);
    if (auto* ui = engine_.service<UISystem>()) ui->setScreenSize(size.x, size.y);
    session_.frame(dt);
    ++frames_;
    if (frames_ == 1) StartupTimeline::mark("first frame");
    if (screenshotWanted_ && renderer_) {
        // F12: a picture of this frame in the data dir, for whoever is testing by hand.
        screenshotWanted_ = false;
        renderer_->screenshot(session_.options().dataDir + "/screenshot-" + std::to_string(frames_) + ".png");
    }
    return !engine_.quitRequested();
}

void WindowRunner::applyRenderScale(Renderer& renderer) {
    // graphics.renderScale: a number from 0.5 to 1 draws the 3D view at that share of the window's
    // resolution (nothing: 1); "auto" lets the game drop to half scale to hold the frame rate.
    // Offscreen runs (tests, benchmarks) have no player to serve: their auto is full resolution.
    const nlohmann::json* value = nullptr;
    if (auto* settings = engine_.service<Settings>()) value = settings->find("graphics.renderScale");
    if (value && value->is_number()) {
        renderer.setRenderScale(value->get<float>());
        engine_.log().info("Renderer: 3D view drawn at " + std::to_string(int(std::lround(renderer.renderScale() * 100))) +
                           "% of the window's resolution (graphics.renderScale)");
        return;
    }
    const bool isAuto = value && value->is_string() && value->get<std::string>() == "auto";
    if (value && !isAuto)
        engine_.log().error("Settings: graphics.renderScale must be a number from 0.5 to 1 or \"auto\"; using 1");
    renderer.setAutoRenderScale(isAuto && !session_.options().offscreen);
}

double WindowRunner::framePeriod() const {
    // A cap from the settings wins; otherwise the display's own refresh. Where the display does not
    // say (a virtual X server, offscreen), 60 a second.
    float cap = 0.0f;
    if (auto* settings = engine_.service<Settings>()) cap = settings->getFloat("graphics.maxFramesPerSecond", 0.0f);
    if (cap > 0.0f) return 1.0 / std::clamp(double(cap), 1.0, 1000.0);
    SDL_DisplayMode mode{};
    SDL_Window* w = window_.sdlWindow();
    if (w && SDL_GetWindowDisplayMode(w, &mode) == 0 && mode.refresh_rate > 0) return 1.0 / mode.refresh_rate;
    return 1.0 / 60.0;
}

int WindowRunner::run(long maxFrames) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // Frames follow the display's refresh (or the settings' cap). With vsync the swap itself waits
    // for the display, so the loop wakes a little early and lets the swap meet the refresh; where
    // vsync does nothing (a virtual X server, offscreen, a driver that ignores it) the sleep alone
    // keeps the loop from spinning. Behind that pace, the next frame starts at once.
    const double seconds = framePeriod();
    const bool vsync = !session_.options().offscreen && SDL_GL_GetSwapInterval() != 0;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const auto early = vsync ? std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(1500))
                             : Clock::duration::zero();
    engine_.log().info("Window: frames paced to " + std::to_string(int(std::lround(1.0 / seconds))) + " a second" +
                       (vsync ? " (vsync)" : ""));
    auto next = last + period;
    float dt = GameSession::kFrameSeconds;
    bool quitPushed = false;
    auto stepStart = Clock::now();
    while (step(dt)) {
        if (maxFrames > 0 && frames_ >= maxFrames && !quitPushed) {
            // Close the window the way a user does, so the same quit path runs.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            quitPushed = true;
        }
        // Everything but the wait for the next frame (the last one's present included) is this frame's work.
        if (renderer_)
            renderer_->frameTook(std::chrono::duration<double, std::milli>(Clock::now() - stepStart).count(),
                                 seconds * 1000.0);
        if (Clock::now() < next - early) std::this_thread::sleep_until(next - early);
        next = std::max(next + period, Clock::now());
        auto now = Clock::now();
        dt = std::chrono::duration<float>(now - last).count();
        last = now;
        stepStart = now;
    }
    present();
    engine_.log().info("Window: " + std::to_string(frames_) + " frames drawn");
    engine_.log().info("Memory: " + ResidentMemory::describe(ResidentMemory::now()));
    engine_.log().info(closed_ ? "Window closed: quitting" : "Quitting");
    session_.quit();
    closeWindow();
    return 0;
}

}  // namespace mp
