/*
 * Keeps the particle pool, moves it each frame and draws it as camera-facing quads. emit and glow
 * only fill lists on the CPU; render then runs step, buildQuads and the QuadStream in that order
 * and empties the glows. Live particles are packed into the first live_ slots of a pool that keeps
 * its size, so emit appends at the end and step fills a gap with the last one. The GL buffers
 * behind gpu_ are made on demand and have to be released while a context is current.
 */
#include "engine/render/ParticleSystem.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ProgramBinaryCache.h"
#include "engine/render/QuadStream.h"
#include "engine/render/Renderer.h"

namespace mp {

namespace {

// Corners arrive already placed in the world, so only view and projection are applied. uShade
// scales rgb alone and leaves the coverage in alpha as it is.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform float uShade;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = vec4(aColor.rgb * uShade, aColor.a);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// A soft round dot: full in the middle, gone at the rim.
const char* kFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r2 = dot(vCorner, vCorner);
    if (r2 > 1.0) discard;
    float k = 1.0 - r2;
    fragColor = vColor * (k * k);
}
)";

// A launch that compiles programs compiles this one too, so no later launch compiles it mid-level.
[[maybe_unused]] const bool kKeptAlong = ProgramBinaryCache::keepAlong("particles", kVertex, kFragment);

}  // namespace

ParticleSystem::ParticleSystem() { particles_.resize(kCapacity); }

// GL objects can only be deleted with a context current. After applicationQuit gpu_ is already
// empty and there is nothing to release.
ParticleSystem::~ParticleSystem() {
    if (SDL_GL_GetCurrentContext()) releaseGpu();
}

// A linear congruential step that wraps at 32 bits. The low 8 bits, the least random in such a
// generator, are dropped; the 24 left fit a float exactly, so the result runs from 0 to just below
// 1.
float ParticleSystem::rnd() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return float(seed_ >> 8) / float(1u << 24);
}

bool ParticleSystem::active(const Engine& engine) const {
    const Renderer* r = engine.service<Renderer>();
    return r && r->ok();
}

void ParticleSystem::emit(Engine& engine, const ParticleBurst& b) {
    if (active(engine)) emit(b);
}

void ParticleSystem::emit(const ParticleBurst& b) {
    const glm::vec3 dir = glm::length(b.direction) > 1e-4f ? glm::normalize(b.direction) : glm::vec3(0, 1, 0);
    // Two axes across the cone's direction.
    const glm::vec3 side = std::fabs(dir.y) < 0.9f ? glm::normalize(glm::cross(dir, glm::vec3(0, 1, 0)))
                                                   : glm::vec3(1, 0, 0);
    // Crossing with world up vanishes when dir is vertical, and normalizing that would give NaN,
    // so `side` switches to the x axis once |dir.y| reaches 0.9.
    const glm::vec3 up = glm::cross(side, dir);
    const float cosMax = std::cos(glm::radians(std::clamp(b.spreadDegrees, 0.0f, 180.0f)));
    // A count above the capacity would only overwrite particles of this same burst.
    for (int i = 0; i < std::min(b.count, kCapacity); ++i) {
        int slot;
        if (live_ < kCapacity) slot = live_++;
        else slot = oldest_ = (oldest_ + 1) % kCapacity;  // full: the oldest makes room
        Particle& p = particles_[size_t(slot)];
        // Picking the cosine evenly, not the angle, spreads directions evenly over the cone's cap
        // instead of bunching them at its axis. With a spread of 60, cosMax is 0.5 and a draw of
        // 0.5 gives c = 0.75, about 41 degrees off the axis.
        const float c = 1.0f - rnd() * (1.0f - cosMax);
        const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
        const float a = rnd() * 6.2831853f;
        const glm::vec3 d = dir * c + (side * std::cos(a) + up * std::sin(a)) * s;
        const float speed = b.speed * (0.5f + 0.5f * rnd());
        // Each axis is shifted by up to `jitter` either way, so the start points fill a cube.
        p.position = b.position + glm::vec3(rnd() - 0.5f, rnd() - 0.5f, rnd() - 0.5f) * (2.0f * b.jitter);
        p.velocity = b.velocity + d * speed;
        p.colorStart = b.colorStart;
        p.colorEnd = b.colorEnd;
        p.sizeStart = b.sizeStart * (0.7f + 0.6f * rnd());
        p.sizeEnd = b.sizeEnd * (0.7f + 0.6f * rnd());
        p.age = 0.0f;
        // The floor keeps life above zero, since buildQuads divides by it.
        p.life = std::max(0.05f, b.life * (0.6f + 0.4f * rnd()));
        p.gravity = b.gravity;
        p.drag = b.drag;
    }
}

void ParticleSystem::glow(Engine& engine, const glm::vec3& position, float size, const glm::vec3& color) {
    if (active(engine)) glow(position, size, color);
}

// Glows past 256 in a frame are dropped without notice.
void ParticleSystem::glow(const glm::vec3& position, float size, const glm::vec3& color) {
    if (glows_.size() < 256) glows_.push_back({position, size, color});
}

void ParticleSystem::step(float dt) {
    if (dt <= 0.0f) return;
    for (int i = 0; i < live_;) {
        Particle& p = particles_[size_t(i)];
        p.age += dt;
        if (p.age >= p.life) {
            // i stays put, because the particle moved in here has not been stepped yet.
            p = particles_[size_t(--live_)];  // the last takes its place
            continue;
        }
        p.velocity.y -= p.gravity * dt;
        // Without the floor at 0, a long step would reverse the motion: drag 3 over 0.5 s gives a
        // factor of -0.5.
        p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
        p.position += p.velocity * dt;
        ++i;
    }
    if (oldest_ >= live_) oldest_ = 0;
}

int ParticleSystem::buildQuads(const glm::vec3& right, const glm::vec3& up) {
    vertices_.clear();
    vertices_.reserve(size_t(live_ + int(glows_.size())) * 4);
    auto quad = [&](const glm::vec3& c, float half, const glm::vec4& premul) {
        const glm::vec3 r = right * half, u = up * half;
        vertices_.push_back({c - r - u, {-1, -1}, premul});
        vertices_.push_back({c + r - u, {1, -1}, premul});
        vertices_.push_back({c + r + u, {1, 1}, premul});
        vertices_.push_back({c - r + u, {-1, 1}, premul});
    };
    for (int i = 0; i < live_; ++i) {
        const Particle& p = particles_[size_t(i)];
        // Below 1, as step removes a particle once its age reaches its life.
        const float t = p.age / p.life;
        const glm::vec4 col = glm::mix(p.colorStart, p.colorEnd, t);
        // Fade in over the first tenth so nothing pops into view.
        const float in = std::min(1.0f, t * 10.0f);
        // At t = 0.05 this is 0.5 * 0.95 = 0.475, at 0.1 it peaks at 0.9, then it falls evenly to
        // 0.
        const float fade = in * (1.0f - t);
        const glm::vec4 premul(glm::vec3(col) * fade * (0.35f + 0.65f * col.a), col.a * fade);
        quad(p.position, 0.5f * glm::mix(p.sizeStart, p.sizeEnd, t), premul);
    }
    for (const Glow& g : glows_) quad(g.position, 0.5f * g.size, glm::vec4(g.color, 0.0f));
    return static_cast<int>(vertices_.size() / 4);
}

void ParticleSystem::render(Engine& engine) {
    const auto t0 = std::chrono::steady_clock::now();
    stats_ = Stats{};
    Renderer* renderer = engine.service<Renderer>();
    step(engine.time().deltaTime);
    Camera* camera = renderer && renderer->ok() ? Camera::current(engine) : nullptr;
    // Particles have aged by now even with no camera to draw them. The glows must go on this path
    // too, or they would pile up into later frames.
    if (!camera || (live_ == 0 && glows_.empty())) {
        glows_.clear();
        return;
    }
    const Transform& ct = camera->transform();
    const int quads = buildQuads(ct.right(), ct.up());
    glows_.clear();
    if (quads == 0) return;

    // Buffers for a busy frame (level 1's sparks and smoke peak near 250 quads), not for the whole
    // pool and the glows (4,352 quads, 0.7 MB held by the driver): they double when a frame needs more.
    if (!gpu_) gpu_ = std::make_unique<QuadStream>(512);
    QuadStream& g = *gpu_;
    if (!g.ready(engine.log(), "particles", kVertex, kFragment)) return;
    // The sizes 3, 2 and 4 are floats per attribute, in the order of the vertex shader's locations
    // 0 to 2.
    g.upload(vertices_.data(), sizeof(Vertex), quads,
             {{3, offsetof(Vertex, position)}, {2, offsetof(Vertex, corner)}, {4, offsetof(Vertex, color)}});

    const glm::mat4 viewProj = camera->projectionMatrix(renderer->aspect()) * camera->viewMatrix();
    renderer->bindWorldTarget();  // below a render scale of 1, the world's smaller image and its depth
    glDepthFunc(GL_LESS);
    g.drawBlended(viewProj, quads, renderer->worldShade());
    stats_.quads = quads;
    // Time spent on the CPU for stepping, building and submitting; the GPU's own drawing time is
    // not in it.
    stats_.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Resetting the counts is enough, as emit writes every field of a slot it reuses.
void ParticleSystem::clear() {
    live_ = 0;
    oldest_ = 0;
    glows_.clear();
}

void ParticleSystem::releaseGpu() {
    if (!gpu_) return;
    gpu_->release();
    gpu_.reset();
}

// With no context left, GL calls are not possible, so the object is dropped without release().
void ParticleSystem::applicationQuit(Engine&) {
    if (SDL_GL_GetCurrentContext()) releaseGpu();
    else gpu_.reset();
}

}  // namespace mp
