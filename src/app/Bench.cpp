#include "app/Bench.h"

#include <GL/gl.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/BenchCar.h"
#include "app/BenchProbe.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Window.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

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

}  // namespace

int Bench::run(const Options& options) {
    Engine engine;
    engine.log().setEcho(true);
    Window window(engine.log());
    WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.offscreen = true;
    config.vsync = false;
    if (!window.open(config)) return 1;

    double physicsMs = 0.0, renderMs = 0.0;
    Clock::time_point physicsStart, renderStart;
    engine.emplaceService<PhysicsWorld>();
    engine.emplaceService<BenchProbe>(
        9, [&] { physicsStart = Clock::now(); }, nullptr);
    engine.emplaceService<BenchProbe>(
        11, [&] { physicsMs += ms(Clock::now() - physicsStart); }, nullptr);
    engine.emplaceService<BenchProbe>(Renderer::kWorldOrder - 1, nullptr, [&] { renderStart = Clock::now(); });
    auto& renderer = engine.emplaceService<Renderer>(engine.log(), window.sdlWindow(), window.glContext());
    if (!renderer.ok()) {
        renderer.releaseContext();
        return 1;
    }
    glm::ivec2 size = window.drawableSize();
    renderer.setViewport(size.x, size.y);

    City city{engine};
    city.ground();
    city.blocks();
    city.traffic();
    Camera& camera = city.viewpoint();

    double totalMs = 0.0;
    auto frame = [&](int i) {
        // A slow circle over the city, looking at its middle, so the view and the culling change.
        float a = 0.004f * float(i);
        glm::vec3 eye{std::sin(a) * 150.0f, 55.0f, -std::cos(a) * 150.0f};
        camera.transform().setPosition(eye);
        camera.transform().lookAt(glm::vec3(0.0f, 0.0f, 0.0f));
        auto t0 = Clock::now();
        engine.frame(1.0f / 60.0f);
        glFinish();
        auto t1 = Clock::now();
        totalMs += ms(t1 - t0);
        renderMs += ms(t1 - renderStart);
    };
    for (int i = 0; i < kWarmUp; ++i) frame(i);
    totalMs = physicsMs = renderMs = 0.0;
    double cpuStart = cpuMs();
    Renderer::Stats stats;
    double renderCallMs = 0.0;
    for (int i = 0; i < kFrames; ++i) {
        frame(kWarmUp + i);
        stats = renderer.stats();
        renderCallMs += stats.cpuMs;
    }
    double cpuPerFrame = (cpuMs() - cpuStart) / kFrames;
    if (const char* shot = std::getenv("MP_BENCH_SCREENSHOT")) renderer.screenshot(shot);

    double perFrame = totalMs / kFrames, physics = physicsMs / kFrames, render = renderMs / kFrames;
    double update = perFrame - physics - render;
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("bench: city of %d objects (%d mesh renderers, %d physics cars), %dx%d offscreen, "
                "LP_NUM_THREADS=%s, %d frames each finished with glFinish\n",
                city.renderers, city.renderers, city.bodies, size.x, size.y, threads ? threads : "?", kFrames);
    std::printf("bench: %.1f frames per second\n", 1000.0 / perFrame);
    std::printf("bench: %.2f ms per frame: update %.2f, physics %.2f, render %.2f (update + physics %.2f)\n",
                perFrame, update, physics, render, update + physics);
    std::printf("bench: %.2f ms of CPU time per frame across all threads; the renderer's own work (culling, "
                "batching, GL calls) %.2f ms of it\n",
                cpuPerFrame, renderCallMs / kFrames);
    std::printf("bench: last frame drew %d objects in %d draw calls, %d culled, %d blob shadows\n", stats.objects,
                stats.drawCalls, stats.culled, stats.shadows);
    bool fpsMet = 1000.0 / perFrame >= 60.0, updateMet = update + physics <= 1.0;
    std::printf("bench: goals: at least 60 frames per second %s; update + physics at most 1 ms %s\n",
                fpsMet ? "met" : "NOT met", updateMet ? "met" : "NOT met");
    std::fflush(stdout);
    engine.quit();
    renderer.releaseContext();
    window.close();
    return 0;
}

}  // namespace mp
