#include "app/Bench.h"

#include <GL/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/BenchCar.h"
#include "app/BenchProbe.h"
#include "app/GameSession.h"
#include "app/GameTypes.h"
#include "app/WindowRunner.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Window.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/FxaaPass.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffects.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/store/Settings.h"
#include "engine/ui/UISystem.h"
#include "game/bot/BotDriver.h"
#include "game/gameplay/GamePlayManager.h"

namespace mp {

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the whole process (every rasteriser thread too), so a busy machine can be told from a
// slow frame: the frame rate falls when other work shares the cores, this does not.
double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto toMs = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return toMs(u.ru_utime) + toMs(u.ru_stime);
}

constexpr int kObjects = 1000;   // objects with a mesh renderer
constexpr int kBlocks = 12;      // blocks along each side
constexpr float kPitch = 24.0f;  // one block plus one road
constexpr float kRoad = 8.0f;
constexpr int kWarmUp = 30;
constexpr int kFrames = 300;

struct City {
    Engine& engine;
    int renderers = 0;
    int bodies = 0;

    GameObject& part(GameObject* parent, const char* name, const char* mesh, glm::vec3 pos, glm::vec3 scale,
                     const char* material) {
        auto& go = engine.createObject(name, parent);
        go.transform().localPosition = pos;
        go.transform().localScale = scale;
        auto& r = go.addComponent<MeshRenderer>();
        r.mesh = mesh;
        Material m;
        std::string error;
        Material::parse(material, m, error);
        r.setMaterial(m);
        ++renderers;
        return go;
    }

    float edge() const { return kBlocks * kPitch * 0.5f; }
    // Centre line of road i (0..kBlocks), along either axis.
    float roadLine(int i) const { return -edge() + i * kPitch; }

    void ground() {
        auto& g = part(nullptr, "Ground", "box", {0, -0.5f, 0}, {edge() * 2 + 80, 1, edge() * 2 + 80}, "grass");
        g.addComponent<BoxCollider>();
        for (int i = 0; i <= kBlocks; ++i) {
            part(nullptr, "RoadZ", "box", {roadLine(i), 0.01f, 0}, {kRoad, 0.02f, edge() * 2 + kRoad}, "asphalt");
            part(nullptr, "RoadX", "box", {0, 0.012f, roadLine(i)}, {edge() * 2 + kRoad, 0.02f, kRoad}, "asphalt");
        }
    }

    void blocks() {
        static const char* walls[] = {"#d9cbb4", "#b8c4cf", "#e4b48a", "#9fb4a4", "#cfa7a0", "#c9c9c2"};
        const float size = kPitch - kRoad;
        for (int bx = 0; bx < kBlocks; ++bx)
            for (int bz = 0; bz < kBlocks; ++bz) {
                float x = roadLine(bx) + kPitch * 0.5f, z = roadLine(bz) + kPitch * 0.5f;
                unsigned h = (bx * 7349u + bz * 1931u) % 97u;
                float height = 6.0f + float(h % 9) * 3.0f;
                part(nullptr, "Sidewalk", "box", {x, 0.1f, z}, {size, 0.2f, size}, "#bfbfb8");
                auto& b = part(nullptr, "Building", "box", {x, 0.2f + height * 0.5f, z},
                               {size - 3, height, size - 3}, walls[h % 6]);
                b.addComponent<BoxCollider>();
                part(nullptr, "Roof", "box", {x, 0.2f + height + 0.3f, z}, {size - 5, 0.6f, size - 5}, "#6f7378");
            }
    }

    void car(float x, float z, float dir, const char* paint) {
        auto& root = engine.createObject("Car");
        root.transform().localPosition = {x, 0.75f, z};
        auto& body = root.addComponent<Rigidbody>();
        body.mass = 1200.0f;
        body.freezeRotation = true;
        root.addComponent<BoxCollider>().size = {1.8f, 1.1f, 3.8f};
        auto& shadow = root.addComponent<BlobShadow>();
        shadow.width = 1.9f;
        shadow.length = 3.9f;
        auto& drive = root.addComponent<BenchCar>();
        drive.direction = dir;
        drive.laneMin = -edge() + 6;
        drive.laneMax = edge() - 6;
        ++bodies;
        part(&root, "Body", "roundedBox", {0, -0.1f, 0}, {1.8f, 0.7f, 3.8f}, paint);
        part(&root, "Cabin", "roundedBox", {0, 0.5f, -0.2f}, {1.5f, 0.6f, 2.0f}, "glass");
        for (float sx : {-0.85f, 0.85f})
            for (float sz : {-1.2f, 1.2f}) {
                auto& w = part(&root, "Wheel", "cylinder", {sx, -0.45f, sz}, {0.7f, 0.3f, 0.7f}, "black");
                w.transform().setLocalEulerAngles({0, 0, 90});
            }
    }

    void traffic() {
        static const char* paints[] = {"red", "blue", "yellow", "white", "orange", "police", "green"};
        int n = 0;
        for (int lane = 0; renderers + 6 <= kObjects; ++lane) {
            int road = lane % (kBlocks + 1);
            float side = (lane / (kBlocks + 1)) % 2 ? -2.0f : 2.0f;
            float z = -edge() + 10.0f + float((lane * 37) % int(edge() * 2 - 20));
            car(roadLine(road) + side, z, side > 0 ? 1.0f : -1.0f, paints[n++ % 7]);
        }
        // Whatever is left of the thousand: street lamps.
        for (int i = 0; renderers < kObjects; ++i)
            part(nullptr, "Lamp", "cylinder", {roadLine(i % (kBlocks + 1)) + 4.5f, 2.0f, roadLine(i / (kBlocks + 1)) + 4.5f},
                 {0.25f, 4.0f, 0.25f}, "darkgrey");
    }

    Camera& viewpoint() {
        auto& sun = engine.createObject("Sun");
        sun.transform().setLocalEulerAngles({50, -30, 0});
        sun.addComponent<Light>();
        auto& cam = engine.createObject("Camera");
        cam.addComponent<RenderSettings>();
        return cam.addComponent<Camera>();
    }
};

// Stamps the clock round each part of a frame and adds the parts up. The world's pixels are filled
// by the rasteriser's threads when the frame is flushed, so the world is finished with glFinish right
// after it is drawn (rasterisation) and again after the user interface (UI: its layout, its drawing
// and its pixels).
struct Split {
    int frames = 0;
    double total = 0, physics = 0, rendererCpu = 0, raster = 0, effects = 0, ui = 0, gather = 0, edge = 0;
    // The same parts as CPU time of every thread (the rasteriser's too): on a shared machine the
    // wall-clock parts grow with the load, these much less.
    double rasterCpu = 0, effectsCpu = 0, edgeCpu = 0, uiCpu = 0;
    double rasterCpuStart = 0, effectsCpuStart = 0, edgeCpuStart = 0, uiCpuStart = 0;
    int drawCalls = 0, objects = 0, culled = 0, shadows = 0;
    int framesSendingInstances = 0;
    Clock::time_point frameStart, physicsStart, rasterStart, effectsStart, uiStart, edgeStart;
    Renderer* renderer = nullptr;
    Engine* engine = nullptr;

    void install(Engine& e, Renderer& r) {
        renderer = &r;
        engine = &e;
        Engine& engine = e;
        engine.emplaceService<BenchProbe>(9, [this] { physicsStart = Clock::now(); }, nullptr);
        engine.emplaceService<BenchProbe>(11, [this] { physics += ms(Clock::now() - physicsStart); }, nullptr);
        engine.emplaceService<BenchProbe>(Renderer::kWorldOrder - 1, nullptr, [this] {
            glFinish();
            rasterCpuStart = cpuMs();
        });
        engine.emplaceService<BenchProbe>(Renderer::kWorldOrder + 1, nullptr, [this] {
            rasterStart = Clock::now();
            glFinish();
            raster += ms(Clock::now() - rasterStart);
            effectsStart = Clock::now();
            effectsCpuStart = cpuMs();
            rasterCpu += effectsCpuStart - rasterCpuStart;
        });
        // Between the world and the UI: the effects over the world (particles, the edge pass).
        engine.emplaceService<BenchProbe>(Renderer::kOverlayOrder - 1, nullptr, [this] {
            glFinish();
            effects += ms(Clock::now() - effectsStart);
            uiStart = Clock::now();
            uiCpuStart = cpuMs();
            effectsCpu += uiCpuStart - effectsCpuStart;
        });
        engine.emplaceService<BenchProbe>(Renderer::kOverlayOrder + 1, nullptr, [this] {
            glFinish();
            ui += ms(Clock::now() - uiStart);
            uiCpu += cpuMs() - uiCpuStart;
        });
        // Of the effects: the edge pass (FXAA when on) and the stretch of a smaller 3D view over the window.
        engine.emplaceService<BenchProbe>(FxaaPass::kOrder - 1, nullptr, [this] {
            glFinish();
            edgeStart = Clock::now();
            edgeCpuStart = cpuMs();
        });
        engine.emplaceService<BenchProbe>(FxaaPass::kOrder + 1, nullptr, [this] {
            glFinish();
            edge += ms(Clock::now() - edgeStart);
            edgeCpu += cpuMs() - edgeCpuStart;
        });
    }
    void begin() { frameStart = Clock::now(); }
    void end() {
        glFinish();
        total += ms(Clock::now() - frameStart);
        const Renderer::Stats& st = renderer->stats();
        rendererCpu += st.cpuMs;
        gather += st.gatherMs;
        drawCalls = st.drawCalls;
        objects = st.objects;
        culled = st.culled;
        shadows = st.shadows;
        if (st.instancesSent > 0) ++framesSendingInstances;
        ++frames;
    }
    void reset() {
        Split fresh;
        fresh.renderer = renderer;
        fresh.engine = engine;
        *this = fresh;
    }
    void print(const char* what, double cpuPerFrame) const {
        const double n = std::max(frames, 1);
        const double perFrame = total / n;
        const double update = perFrame - (physics + rendererCpu + raster + effects + ui) / n;
        std::printf("bench: %s: %.1f frames per second (%.2f ms a frame, %d frames each finished with glFinish)\n",
                    what, 1000.0 / perFrame, perFrame, frames);
        std::printf("bench: %s: frame split: update %.2f, physics %.2f, renderer CPU %.2f (culling and batching "
                    "%.2f, %.2f us per drawn object), rasterisation %.2f, effects %.2f, UI %.2f ms\n",
                    what, update, physics / n, rendererCpu / n, gather / n,
                    objects > 0 ? 1000.0 * gather / n / objects : 0.0, raster / n, effects / n, ui / n);
        std::printf("bench: %s: render scale %.2f%s, %d draw calls, %d objects drawn, %d culled, %d blob shadows; "
                    "%.2f ms of CPU time a frame across all threads\n",
                    what, renderer->renderScale(), renderer->autoRenderScale() ? " (auto)" : "", drawCalls, objects, culled, shadows, cpuPerFrame);
        const FxaaPass* fxaa = engine ? engine->service<FxaaPass>() : nullptr;
        std::printf("bench: %s: of the effects, edge smoothing (graphics.fxaa) %s and the stretch over the "
                    "window: %.2f ms a frame\n",
                    what, !fxaa || !fxaa->enabled ? "off" : fxaa->full ? "full FXAA" : "edge filter", edge / n);
        std::printf("bench: %s: CPU time of all threads a frame (less swayed by other work on the machine): "
                    "the world (renderer and rasterisation) %.2f, effects %.2f (of them the copy of the world over the window %.2f), UI %.2f ms\n",
                    what, rasterCpu / n, effectsCpu / n, edgeCpu / n, uiCpu / n);
        const RenderGrid& grid = renderer->grid();
        std::printf("bench: %s: %zu mesh renderers standing still in %zu cells of %.0f m, %zu moving; instance data "
                    "sent in %d of %d frames\n",
                    what, grid.filed(), grid.cells(), RenderGrid::kCellSize, grid.moving(), framesSendingInstances,
                    frames);
    }
};

}  // namespace

int Bench::run(const Options& options) {
    if (options.levelGiven) return runLevel(options);
    Engine engine(gameTypes());
    engine.log().setEcho(true);
    Window window(engine.log());
    WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.offscreen = true;
    config.vsync = false;
    if (!window.open(config)) return 1;

    engine.emplaceService<PhysicsWorld>();
    auto& renderer = engine.emplaceService<Renderer>(engine.log(), window.sdlWindow(), window.glContext());
    if (!renderer.ok()) {
        renderer.releaseContext();
        return 1;
    }
    Split split;
    split.install(engine, renderer);
    {
        // A number in the settings' graphics.renderScale is measured as given; "auto" is full scale here.
        Settings settings(engine.log());
        if (settings.load(options.settingsPath))
            if (auto* v = settings.find("graphics.renderScale"); v && v->is_number())
                renderer.setRenderScale(v->get<float>());
    }
    glm::ivec2 size = window.drawableSize();
    renderer.setViewport(size.x, size.y);
    // Effects over the city (a wreck burning in the middle, an explosion a second) and the edge pass,
    // each timed between glFinish calls. MP_BENCH_FXAA=1 measures with the edge filter, 2 with the full FXAA (off by default).
    auto& particles = engine.emplaceService<ParticleSystem>();
    auto& fxaa = engine.emplaceService<FxaaPass>();
    if (const char* f = std::getenv("MP_BENCH_FXAA")) {
        fxaa.enabled = std::string(f) == "1" || std::string(f) == "2";
        fxaa.full = std::string(f) == "2";
    }
    double effectsMs = 0.0;
    Clock::time_point effectsStart;
    engine.emplaceService<BenchProbe>(ParticleSystem::kOrder - 1, nullptr, [&] { glFinish(); effectsStart = Clock::now(); });
    engine.emplaceService<BenchProbe>(ParticleSystem::kOrder + 1, nullptr, [&] {
        glFinish();
        effectsMs += ms(Clock::now() - effectsStart);
    });

    City city{engine};
    city.ground();
    city.blocks();
    city.traffic();
    Camera& camera = city.viewpoint();

    auto frame = [&](int i) {
        // A slow circle over the city, looking at its middle, so the view and the culling change.
        float a = 0.004f * float(i);
        glm::vec3 eye{std::sin(a) * 150.0f, 55.0f, -std::cos(a) * 150.0f};
        camera.transform().setPosition(eye);
        camera.transform().lookAt(glm::vec3(0.0f, 0.0f, 0.0f));
        if (i % 60 == 0)
            for (const auto& b : ParticleEffects::make("explosion", glm::vec3(0.0f, 1.0f, 0.0f))) particles.emit(b);
        for (const char* flow : {"fire", "fire", "smoke"})
            for (const auto& b : ParticleEffects::make(flow, glm::vec3(0.0f, 1.0f, 0.0f))) particles.emit(b);
        split.begin();
        engine.frame(1.0f / 60.0f);
        split.end();
    };
    for (int i = 0; i < kWarmUp; ++i) frame(i);
    split.reset();
    effectsMs = 0.0;
    double cpuStart = cpuMs();
    for (int i = 0; i < kFrames; ++i) frame(kWarmUp + i);
    double cpuPerFrame = (cpuMs() - cpuStart) / kFrames;
    if (const char* shot = std::getenv("MP_BENCH_SCREENSHOT")) renderer.screenshot(shot);

    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("bench: city of %d objects (%d mesh renderers, %d physics cars), %dx%d offscreen, "
                "LP_NUM_THREADS=%s\n",
                city.renderers, city.renderers, city.bodies, size.x, size.y, threads ? threads : "?");
    split.print("city", cpuPerFrame);
    std::printf("bench: effects %.2f ms a frame (%d particles in one batch); edge smoothing and stretch %s%.2f ms a frame\n",
                effectsMs / kFrames, particles.live(), fxaa.enabled ? "" : "off, ", split.edge / split.frames);
    const double fps = 1000.0 * split.frames / split.total;
    const double updatePhysics =
        (split.total - split.rendererCpu - split.raster - split.effects - split.ui) / split.frames;
    std::printf("bench: goals: at least 120 frames per second %s; update + physics at most 1 ms %s; renderer "
                "at most 1 us per drawn object %s\n",
                fps >= 120.0 ? "met" : "NOT met", updatePhysics <= 1.0 ? "met" : "NOT met",
                split.gather / split.frames <= 0.001 * std::max(split.objects, 1) ? "met" : "NOT met");
    std::fflush(stdout);
    engine.quit();
    renderer.releaseContext();
    window.close();
    return 0;
}

int Bench::runLevel(const Options& given) {
    // The game as it plays: the gameplay scene at the given level in an offscreen window, the built-in
    // driver at the wheel, every frame unpaced; then the same with the pause panel open over it.
    Options options = given;
    options.offscreen = true;
    options.headless = false;
    GameSession session(options);
    session.open();
    Engine& engine = session.engine();
    WindowRunner window(session);
    if (!window.open() || !window.renderer()) return 1;
    Renderer& renderer = *window.renderer();
    Split split;
    split.install(engine, renderer);
    if (!session.startLaunchScene()) return 1;
    // A render scale of "auto" picks its scale as in a window on a 60 Hz display: each frame's work
    // against a 1/60 s budget (offscreen windows otherwise keep auto at full scale).
    const nlohmann::json* scale = nullptr;
    if (auto* settings = engine.service<Settings>()) scale = settings->find("graphics.renderScale");
    const bool autoScale = scale && scale->is_string() && scale->get<std::string>() == "auto";
    renderer.setAutoRenderScale(autoScale);
    auto step = [&] {
        const auto start = Clock::now();
        window.step(GameSession::kFrameSeconds);
        if (autoScale) renderer.frameTook(ms(Clock::now() - start), 1000.0 / 60.0);
    };
    constexpr int kIntro = 240;  // the level's introduction plays before the driver takes over
    for (int i = 0; i < kIntro; ++i) step();
    BotDriver::of(engine).begin(engine, BotDriver::kForever);

    auto measure = [&](const char* what, int frames) {
        for (int i = 0; i < kWarmUp; ++i) step();
        split.reset();
        const double cpuStart = cpuMs();
        std::vector<double> uiFrames;  // the UI's share of each frame
        std::vector<double> uiCpu;     // of which the game's thread: layout, geometry, the draw calls
        int keptFrames = 0;            // laid over from the picture kept of the frame before
        UISystem* uiSystem = engine.service<UISystem>();
        for (int i = 0; i < frames; ++i) {
            const double uiBefore = split.ui;
            split.begin();
            step();
            split.end();
            uiFrames.push_back(split.ui - uiBefore);
            if (uiSystem) uiCpu.push_back(uiSystem->drawStats().cpuMs);
            if (uiSystem && uiSystem->drawStats().kept) ++keptFrames;
        }
        split.print(what, (cpuMs() - cpuStart) / frames);
        // The UI on its own: layout, its triangles and draw calls, and the pixels they fill, between
        // glFinish calls. The median holds up better than the mean on a shared machine.
        if (auto* ui = uiSystem; ui && !uiFrames.empty()) {
            std::sort(uiFrames.begin(), uiFrames.end());
            std::sort(uiCpu.begin(), uiCpu.end());
            const UISystem::DrawStats s = ui->drawStats();
            // The rest of the UI's time is the rasteriser filling its pixels.
            std::printf("bench: %s: UI %.2f ms a frame (median %.2f, fastest %.2f; the game's thread %.2f, the "
                        "pixels the rest): %d graphics (%d made again and %d moved in the last frame), %d triangles in "
                        "%d draw calls; %d of %d frames laid over from the picture kept of the one before\n",
                        what, split.ui / std::max(split.frames, 1), uiFrames[uiFrames.size() / 2], uiFrames.front(),
                        uiCpu[uiCpu.size() / 2], s.graphics, s.rebuilt, s.moved, s.triangles, s.drawCalls, keptFrames,
                        frames);
        }
    };
    const std::string level = "level " + std::to_string(options.level);
    std::printf("bench: %s of the gameplay scene, %dx%d offscreen, LP_NUM_THREADS=%s, the built-in driver "
                "playing\n",
                level.c_str(), renderer.width(), renderer.height(),
                std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "?");
    measure((level + " driving").c_str(), kFrames);
    const double drivingFps = 1000.0 * split.frames / std::max(split.total, 1e-9);
    std::printf("bench: goals: at least 120 frames per second while driving %s (%.1f at render scale %.2f)\n",
                drivingFps >= 120.0 ? "met" : "NOT met", drivingFps, renderer.renderScale());
    const double usPerObject = 1000.0 * split.gather / std::max(split.frames, 1) / std::max(split.objects, 1);
    std::printf("bench: goals: renderer at most 1 us per drawn object %s (%.2f us while driving)\n",
                usPerObject <= 1.0 ? "met" : "NOT met", usPerObject);
    if (const char* shot = std::getenv("MP_BENCH_SCREENSHOT")) renderer.screenshot(shot);
    if (auto* gpm = engine.findObjectOfType<GamePlayManager>()) {
        gpm->pauseGame();
        measure((level + " with the pause panel open").c_str(), kFrames / 2);
        const double uiMs = split.ui / std::max(split.frames, 1);
        std::printf("bench: goals: the UI at most 0.5 ms a frame with a panel open %s (%.2f ms)\n",
                    uiMs <= 0.5 ? "met" : "NOT met", uiMs);
        gpm->resumeGame();
    }
    std::fflush(stdout);
    session.quit();
    return 0;
}

}  // namespace mp
