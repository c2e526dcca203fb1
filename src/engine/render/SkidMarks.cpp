#include "engine/render/SkidMarks.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ProgramBinaryCache.h"
#include "engine/render/QuadStream.h"
#include "engine/render/Renderer.h"

namespace mp {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in float aAcross;
layout(location = 2) in float aAlpha;
uniform mat4 uViewProj;
out float vAcross;
out float vAlpha;
void main() {
    vAcross = aAcross;
    vAlpha = aAlpha;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Rubber on asphalt: darkest along the middle of the tyre's path, soft at its edges.
const char* kFragment = R"(#version 330 core
in float vAcross;
in float vAlpha;
uniform float uShade;
out vec4 fragColor;
void main() {
    float a = vAlpha * (1.0 - vAcross * vAcross) * 0.75;
    fragColor = vec4(vec3(0.035, 0.033, 0.03) * (a * uShade), a);
}
)";

// Marks sit this far above the point they are laid at (the ground's collider), above the drawn
// road and its painted lines (up to 6 cm), and the depth test is offset too, so the road never
// shows through them.
constexpr float kLift = 0.07f;

// A launch that compiles programs compiles this one too, so no later launch compiles it mid-level.
[[maybe_unused]] const bool kKeptAlong = ProgramBinaryCache::keepAlong("skid marks", kVertex, kFragment);

}  // namespace

SkidMarks::SkidMarks() { ring_.resize(kCapacity); }

SkidMarks::~SkidMarks() {
    if (SDL_GL_GetCurrentContext()) releaseGpu();
}

bool SkidMarks::active(const Engine& engine) const {
    const Renderer* r = engine.service<Renderer>();
    return r && r->ok();
}

void SkidMarks::lay(Engine& engine, const void* owner, int wheel, const glm::vec3& point, float width, float strength) {
    if (active(engine)) lay(owner, wheel, point, width, strength);
}

void SkidMarks::lay(const void* owner, int wheel, const glm::vec3& point, float width, float strength) {
    const auto key = std::make_pair(owner, wheel);
    const glm::vec3 p = point + glm::vec3(0.0f, kLift, 0.0f);
    auto it = trails_.find(key);
    auto edges = [&](const glm::vec3& along, glm::vec3& l, glm::vec3& r) {
        glm::vec3 flat(along.x, 0.0f, along.z);
        const float n = glm::length(flat);
        const glm::vec3 side = n > 1e-4f ? glm::vec3(flat.z, 0.0f, -flat.x) / n * (0.5f * width) : glm::vec3(0.5f * width, 0, 0);
        l = p - side;
        r = p + side;
    };
    if (it == trails_.end()) {
        trails_[key] = Trail{p, p, p};
        return;
    }
    Trail& t = it->second;
    const glm::vec3 along = p - t.point;
    const float length = glm::length(along);
    if (length > kBreakLength) {  // jumped (a reset, a teleport): start afresh
        t = Trail{p, p, p};
        return;
    }
    if (length < kSegmentLength) return;
    glm::vec3 l, r;
    edges(along, l, r);
    // The first segment of a trail starts square; later ones join the last one's end.
    const bool fresh = glm::distance(t.left, t.right) < 1e-4f;
    glm::vec3 startL = t.left, startR = t.right;
    if (fresh) {
        startL = t.point + (l - p);
        startR = t.point + (r - p);
    }
    Segment& s = ring_[size_t(head_)];
    s.corner[0] = startL;
    s.corner[1] = startR;
    s.corner[2] = r;
    s.corner[3] = l;
    s.strength = std::clamp(strength, 0.0f, 1.0f);
    s.age = 0.0f;
    head_ = (head_ + 1) % kCapacity;
    count_ = std::min(count_ + 1, kCapacity);  // full: the oldest was just written over
    t = Trail{p, l, r};
}

void SkidMarks::lift(const void* owner, int wheel) { trails_.erase(std::make_pair(owner, wheel)); }

float SkidMarks::strengthOf(const Segment& s) const {
    if (s.age <= hold) return s.strength;
    return s.strength * std::max(0.0f, 1.0f - (s.age - hold) / std::max(1e-3f, fade));
}

void SkidMarks::step(float dt) {
    if (dt <= 0.0f) return;
    for (int i = 0; i < count_; ++i) ring_[size_t((head_ - 1 - i + kCapacity) % kCapacity)].age += dt;
    // The oldest are at the far end: drop those that have faded out.
    while (count_ > 0) {
        const Segment& oldest = ring_[size_t((head_ - count_ + kCapacity) % kCapacity)];
        if (oldest.age < hold + fade) break;
        --count_;
    }
}

float SkidMarks::newestStrength() const {
    return count_ > 0 ? strengthOf(ring_[size_t((head_ - 1 + kCapacity) % kCapacity)]) : 0.0f;
}

int SkidMarks::buildQuads() {
    vertices_.clear();
    vertices_.reserve(size_t(count_) * 4);
    for (int i = 0; i < count_; ++i) {
        const Segment& s = ring_[size_t((head_ - count_ + i + kCapacity) % kCapacity)];
        const float a = strengthOf(s);
        if (a <= 0.0f) continue;
        vertices_.push_back({s.corner[0], -1.0f, a});
        vertices_.push_back({s.corner[1], 1.0f, a});
        vertices_.push_back({s.corner[2], 1.0f, a});
        vertices_.push_back({s.corner[3], -1.0f, a});
    }
    return static_cast<int>(vertices_.size() / 4);
}

void SkidMarks::render(Engine& engine) {
    const auto t0 = std::chrono::steady_clock::now();
    stats_ = Stats{};
    Renderer* renderer = engine.service<Renderer>();
    step(engine.time().deltaTime);
    Camera* camera = renderer && renderer->ok() ? Camera::current(engine) : nullptr;
    if (!camera || count_ == 0) return;
    const int quads = buildQuads();
    if (quads == 0) return;

    if (!gpu_) gpu_ = std::make_unique<QuadStream>(kCapacity);
    QuadStream& g = *gpu_;
    if (!g.ready(engine.log(), "skid marks", kVertex, kFragment)) return;
    g.upload(vertices_.data(), sizeof(Vertex), quads,
             {{3, offsetof(Vertex, position)}, {1, offsetof(Vertex, across)}, {1, offsetof(Vertex, alpha)}});

    const glm::mat4 viewProj = camera->projectionMatrix(renderer->aspect()) * camera->viewMatrix();
    renderer->bindWorldTarget();  // below a render scale of 1, the world's smaller image and its depth
    glDepthFunc(GL_LEQUAL);  // on the road itself, pulled towards the eye a little
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    g.drawBlended(viewProj, quads, renderer->worldShade());
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthFunc(GL_LESS);
    stats_.quads = quads;
    stats_.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void SkidMarks::clear() {
    head_ = 0;
    count_ = 0;
    trails_.clear();
}

void SkidMarks::releaseGpu() {
    if (!gpu_) return;
    gpu_->release();
    gpu_.reset();
}

void SkidMarks::applicationQuit(Engine&) {
    if (SDL_GL_GetCurrentContext()) releaseGpu();
    else gpu_.reset();
}

}  // namespace mp
