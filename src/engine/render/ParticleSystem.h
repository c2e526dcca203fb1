#pragma once
// Effects made of many small soft billboards (smoke, fire, sparks, dust, glows): a fixed pool of
// particles stepped on the CPU and drawn over the world in one batch, after the opaque world and
// before the display. Particles are premultiplied: an alpha of 0 adds light (fire, sparks, glows),
// an alpha of 1 covers (smoke, dust), all in the same draw.
//
// Without a renderer (headless runs) nothing is emitted or stepped, so effects cost nothing there.
// Each effect asks for a few dozen particles; the pool holds kCapacity and, when full, a new
// particle takes the place of the oldest, so a pile-up of effects never grows the frame's cost.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Service.h"

namespace mp {

class QuadStream;

class Engine;

struct ParticleBurst {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};   // m/s of the whole burst (a moving car's dust trails it)
    int count = 10;
    float speed = 2.0f;         // m/s, random directions in a cone about `direction`
    glm::vec3 direction{0, 1, 0};
    float spreadDegrees = 180.0f;  // the cone's half angle; 180 is every way
    float life = 1.0f;          // s, each particle lives 0.6..1 of this
    float sizeStart = 0.3f, sizeEnd = 0.6f;  // m across
    glm::vec4 colorStart{1.0f}, colorEnd{1.0f, 1.0f, 1.0f, 0.0f};  // rgb linear-ish, a: coverage
    float gravity = 0.0f;       // m/s² down (sparks fall, smoke rises with a negative value)
    float drag = 1.0f;          // per second
    float jitter = 0.1f;        // m of random start offset
};

class ParticleSystem : public Service {
public:
    static constexpr int kCapacity = 4096;
    static constexpr int kOrder = 30;  // after the world (20), before the display (50)

    ParticleSystem();
    ~ParticleSystem() override;

    // Effects are only made where they are drawn: false in headless runs.
    bool active(const Engine& engine) const;
    // Emits only where effects are drawn (see active).
    void emit(Engine& engine, const ParticleBurst& burst);
    // One billboard for this frame only (the glow of a lamp); drawn with the particles.
    void glow(Engine& engine, const glm::vec3& position, float size, const glm::vec3& color);
    // The same without the check, for tests and benchmarks.
    void emit(const ParticleBurst& burst);
    void glow(const glm::vec3& position, float size, const glm::vec3& color);

    // Steps every particle by `dt` seconds (the render hook does this with the frame's game time).
    void step(float dt);
    int live() const { return live_; }
    int glows() const { return static_cast<int>(glows_.size()); }
    // Builds the camera-facing quads of everything alive into the vertex array; returns quads.
    int buildQuads(const glm::vec3& cameraRight, const glm::vec3& cameraUp);

    int order() const override { return kOrder; }
    void render(Engine& engine) override;
    void sceneWillUnload(Engine&) override { clear(); }
    void applicationQuit(Engine&) override;
    void clear();

    struct Stats {
        int quads = 0;
        double cpuMs = 0.0;
    };
    const Stats& stats() const { return stats_; }

private:
    struct Particle {
        glm::vec3 position, velocity;
        glm::vec4 colorStart, colorEnd;
        float sizeStart, sizeEnd, age, life, gravity, drag;
    };
    struct Glow {
        glm::vec3 position;
        float size;
        glm::vec3 color;
    };
    struct Vertex {
        glm::vec3 position;
        glm::vec2 corner;
        glm::vec4 color;  // premultiplied
    };
    void releaseGpu();

    std::vector<Particle> particles_;  // the first live_ are alive
    int live_ = 0;
    int oldest_ = 0;  // replaced next when the pool is full
    std::vector<Glow> glows_;
    std::vector<Vertex> vertices_;
    unsigned seed_ = 0x9e3779b9u;
    float rnd();
    std::unique_ptr<QuadStream> gpu_;  // made at the first frame with something to draw
    Stats stats_;
};

}  // namespace mp
