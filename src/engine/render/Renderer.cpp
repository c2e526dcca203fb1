#include "engine/render/Renderer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>
#include <map>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/FxaaPass.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProgramBinaryCache.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/WorldShaders.h"

namespace mp {
namespace {

// A launch that compiles programs compiles the darkened world's with them (the start-up scene's
// privacy question darkens it in its second frame), and a later launch loads them.
[[maybe_unused]] const bool kShadedKeptAlong =
    ProgramBinaryCache::keepAlong("shaded mesh", shaders::kMeshVertex, shaders::kMeshFragmentShaded) &&
    ProgramBinaryCache::keepAlong("shaded sky", shaders::kSkyVertex, shaders::kSkyFragmentShaded);

// Per-instance data, as the vertex shader reads it (attributes 2..7).
struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 emissive;  // w: the draw-order key of opaque things (unused by the shader)
};
static_assert(sizeof(Instance) == 24 * sizeof(float));

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<SubMesh> subMeshes;
    glm::vec3 center{0.0f};
    glm::vec3 halfSize{0.0f};  // of the bounding box round center
    float radius = 0.0f;
    bool empty() const { return subMeshes.empty(); }
};

struct Batch {
    const GpuMesh* mesh = nullptr;
    int subMesh = 0;
    std::vector<Instance> instances;
    size_t offset = 0;  // into the frame's instance buffer, in instances
};

glm::vec3 lin(const glm::vec4& srgb) { return glm::vec3(srgb) * glm::vec3(srgb); }

void setInstanceAttributes(size_t byteOffset) {
    for (int i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(2 + i);
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(byteOffset + i * 4 * sizeof(float)));
        glVertexAttribDivisor(2 + i, 1);
    }
}

}  // namespace

struct Renderer::Impl {
    // Told apart from any earlier one (a released context, another window), so a mesh a component
    // looked up in an old one is never used.
    static inline unsigned made = 0;
    const unsigned generation = ++made;
    ShaderProgram mesh, sky, shadow;  // sky: the dome and the sun's fan
    // The mesh's and the sky's programs for a world drawn darker (see WorldShaders.h), built the first
    // time one is, not at start-up, whose first frame is due early: from the kept programs, where a
    // launch that compiles puts them with its own (kShadedKeptAlong).
    ShaderProgram meshShaded, skyShaded;
    bool shadedTried = false;
    GpuMesh skyDome, sunFan;
    GLuint instanceVbo = 0;
    // The image the world is drawn into, at the render scale: the window has no depth buffer.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;  // the colour is a texture, the composite samples it
    GLuint stretchVao = 0;
    ShaderProgram stretch;
    int sceneW = 0, sceneH = 0;
    bool sceneFailed = false;  // logged once
    size_t instanceCapacity = 0;
    std::unordered_map<std::string, GpuMesh> meshes;
    GpuMesh shadowShape;
    // One batch per (mesh, sub-mesh), opaque and see-through apart; kept across frames so their
    // vectors keep their capacity.
    std::map<std::pair<const GpuMesh*, int>, Batch> opaque, transparent;
    std::vector<Instance> shadows;
    std::vector<Instance> upload, uploaded;  // this frame's instances; what the buffer holds
    bool uploadedValid = false;
    std::vector<Batch*> order;  // this frame's batches in drawing order
    size_t shadowStart = 0;  // where the shadows begin in the uploaded instances
    bool noCameraLogged = false;
    bool glErrorLogged = false;

    ~Impl() {
        for (auto& [name, m] : meshes) release(m);
        release(shadowShape);
        release(skyDome);
        release(sunFan);
        if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
        if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
        if (sceneColor) glDeleteTextures(1, &sceneColor);
        if (stretchVao) glDeleteVertexArrays(1, &stretchVao);
        if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    }

    // False when the driver refuses the image (the world is then drawn straight into the window).
    bool sceneTarget(int w, int h) {
        if (sceneFbo && sceneW == w && sceneH == h) return true;
        if (!sceneFbo) {
            glGenFramebuffers(1, &sceneFbo);
            glGenTextures(1, &sceneColor);
            glGenRenderbuffers(1, &sceneDepth);
        }
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        // In the window's own layout (blue, green, red, alpha bytes): llvmpipe then copies it over
        // the window in its fast path for 8-bit images, about eight times faster at 1280x720 than
        // the red-first layout GL_RGBA8 picks, which goes through the general shader path.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        sceneW = complete ? w : 0;
        sceneH = complete ? h : 0;
        return complete;
    }
    static void release(GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        m.vao = m.vbo = m.ibo = 0;
    }

    GpuMesh makeGpu(const Mesh& src) {
        GpuMesh g;
        if (src.vertices.empty()) return g;
        g.subMeshes = src.subMeshes;
        g.center = (src.boundsMin + src.boundsMax) * 0.5f;
        g.halfSize = (src.boundsMax - src.boundsMin) * 0.5f;
        g.radius = glm::length(src.boundsMax - g.center);
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, src.indices.size() * sizeof(std::uint32_t), src.indices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, src.vertices.size() * sizeof(MeshVertex), src.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glBindVertexArray(0);
        return g;
    }

    // A mesh of bare directions (the sky's dome and the sun's fan): attribute 0 only.
    static GpuMesh makeDirections(const std::vector<glm::vec3>& dirs, const std::vector<std::uint32_t>& idx) {
        GpuMesh g;
        g.subMeshes.push_back({0, static_cast<int>(idx.size())});
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(std::uint32_t), idx.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, dirs.size() * sizeof(glm::vec3), dirs.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
        glBindVertexArray(0);
        return g;
    }

    // Rings of directions at the given angles from an axis (+y for the dome, +z for the sun's fan),
    // each of `segments` points; a ring at angle 0 is one point. Bands of triangles join them.
    static GpuMesh makeRings(const std::vector<float>& degreesFromAxis, int segments, bool aroundY) {
        std::vector<glm::vec3> dirs;
        std::vector<std::uint32_t> idx;
        std::vector<std::uint32_t> start;
        for (float deg : degreesFromAxis) {
            start.push_back(static_cast<std::uint32_t>(dirs.size()));
            const float t = glm::radians(deg);
            const int n = deg <= 0.0f ? 1 : segments;
            for (int i = 0; i < n; ++i) {
                const float a = 2.0f * glm::pi<float>() * float(i) / float(segments);
                glm::vec3 d(std::sin(t) * std::cos(a), std::sin(t) * std::sin(a), std::cos(t));
                dirs.push_back(aroundY ? glm::vec3(d.x, d.z, d.y) : d);
            }
        }
        for (size_t r = 0; r + 1 < degreesFromAxis.size(); ++r) {
            const bool pole = degreesFromAxis[r] <= 0.0f;
            for (int i = 0; i < segments; ++i) {
                const std::uint32_t j = (i + 1) % segments;
                const std::uint32_t a0 = start[r] + (pole ? 0 : i), a1 = start[r] + (pole ? 0 : j);
                const std::uint32_t b0 = start[r + 1] + i, b1 = start[r + 1] + j;
                idx.insert(idx.end(), {a0, b0, b1});
                if (!pole) idx.insert(idx.end(), {a0, b1, a1});
            }
        }
        return makeDirections(dirs, idx);
    }

    // The dome runs from the zenith down to 24 degrees below the horizon, where the sky has turned
    // into the ground colour the frame was cleared to. Its rings are 2.5 degrees apart across
    // the horizon, with none on it: one there would draw the gradient's sharp turn as a bright line.
    static GpuMesh makeSkyDome() {
        return makeRings({0, 11, 22, 33, 43, 52, 60, 67, 73, 78, 82, 85.5f, 88.75f, 91.25f, 94, 97.5f, 102, 107, 114},
                         48, true);
    }
    // A blob shadow: an octagon round the unit square's inscribed circle, where the shadow ends:
    // a sixth fewer pixels than the square for four more triangles (a finer disc, its strength in
    // its vertices, cost more in triangle setup on llvmpipe than it spared in pixels).
    static GpuMesh makeShadowOctagon() {
        std::vector<glm::vec3> v;
        std::vector<std::uint32_t> idx;
        const float r = 0.5f / std::cos(glm::pi<float>() / 8.0f);
        for (int i = 0; i < 8; ++i) {
            const float a = glm::pi<float>() * (float(i) + 0.5f) / 4.0f;
            v.push_back({r * std::cos(a), 0.0f, r * std::sin(a)});
        }
        for (std::uint32_t i = 1; i + 1 < 8; ++i) idx.insert(idx.end(), {0, i, i + 1});
        return makeDirections(v, idx);
    }
    static constexpr float kSunFanDegrees = 25.0f;
    static GpuMesh makeSunFan() {
        return makeRings({0, 1.5f, 3, 4.5f, 6, 8, 10, 12.5f, 15, 18, 21, kSunFanDegrees}, 32, false);
    }
    // Whether any of the fan can be on screen. The sides of the view seen from the eye are planes
    // through it; the fan lies within kSunFanDegrees of the sun, so it is out of view when the sun
    // is farther than that outside any of them. An unseen fan is not drawn: no vertices to shade,
    // and no blended program for the rasteriser to build before the frame it first shows in.
    static bool sunFanInView(const glm::mat4& viewRotProj, const glm::vec3& sunDir) {
        const glm::mat4 m = glm::transpose(viewRotProj);
        const glm::vec4 sides[4] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1]};
        const float reach = std::sin(glm::radians(kSunFanDegrees + 1.0f));
        for (const glm::vec4& p : sides) {
            const float len = glm::length(glm::vec3(p));
            if (len > 0.0f && (glm::dot(glm::vec3(p), sunDir) + p.w) / len < -reach) return false;
        }
        return true;
    }
    // The sun's glow at the rim of its fan: the dome draws the glow up to this, the fan adds the rest.
    static float glowCap() {
        const float c = std::cos(glm::radians(kSunFanDegrees));
        const float s8 = std::pow(c, 8.0f);
        return s8 * s8 * s8 * s8 * 0.35f + s8 * 0.12f;
    }

    const GpuMesh& meshNamed(Log& log, const std::string& name) {
        auto it = meshes.find(name);
        if (it != meshes.end()) return it->second;
        if (!MeshFactory::isKnown(name)) log.error("Renderer: unknown mesh '" + name + "'; its renderers draw nothing");
        return meshes.emplace(name, makeGpu(MeshFactory::build(name))).first->second;
    }

    // Uploads every instance of the frame in one go and remembers where each batch starts. Returns
    // how many were sent (0 when the buffer held them already).
    int uploadInstances() {
        upload.clear();
        for (auto* group : {&opaque, &transparent})
            for (auto& [key, b] : *group) {
                b.offset = upload.size();
                upload.insert(upload.end(), b.instances.begin(), b.instances.end());
            }
        shadowStart = upload.size();
        upload.insert(upload.end(), shadows.begin(), shadows.end());
        // The same instances as the buffer holds (a still view, a paused game): nothing to send.
        // (An empty frame has no data to compare: memcmp must not be handed its null pointers.)
        if (uploadedValid && upload.size() == uploaded.size() &&
            (upload.empty() || std::memcmp(upload.data(), uploaded.data(), upload.size() * sizeof(Instance)) == 0)) {
            return 0;
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        if (upload.size() > instanceCapacity) instanceCapacity = std::max(upload.size(), instanceCapacity * 2);
        // A fresh store every time (orphaning) keeps the driver from waiting on last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity * sizeof(Instance), nullptr, GL_STREAM_DRAW);
        if (!upload.empty()) glBufferSubData(GL_ARRAY_BUFFER, 0, upload.size() * sizeof(Instance), upload.data());
        std::swap(upload, uploaded);  // the next frame gathers into the older one
        uploadedValid = true;
        return static_cast<int>(uploaded.size());
    }

    // Near opaque things first, so the depth test spares the pixels they hide from being shaded
    // twice. See-through things go the other way, far first, so nearer ones blend over them.
    void sortByDistance(const glm::vec3& eye) {
        for (auto& [key, b] : opaque)
            std::sort(b.instances.begin(), b.instances.end(),
                      [](const Instance& x, const Instance& y) { return x.emissive.w < y.emissive.w; });
        for (auto& [key, b] : transparent)
            std::sort(b.instances.begin(), b.instances.end(), [&](const Instance& x, const Instance& y) {
                glm::vec3 dx = glm::vec3(x.model[3]) - eye, dy = glm::vec3(y.model[3]) - eye;
                return glm::dot(dx, dx) > glm::dot(dy, dy);
            });
    }

    // Opaque batches go nearest first too (each by its nearest instance, the sort's first), so the
    // depth test works across meshes as it does within one.
    int drawBatches(std::map<std::pair<const GpuMesh*, int>, Batch>& group, bool nearFirst = false) {
        order.clear();
        for (auto& [key, b] : group)
            if (!b.instances.empty()) order.push_back(&b);
        if (nearFirst)
            std::sort(order.begin(), order.end(), [](const Batch* x, const Batch* y) {
                return x->instances.front().emissive.w < y->instances.front().emissive.w;
            });
        int calls = 0;
        for (Batch* batch : order) {
            Batch& b = *batch;
            const SubMesh& sm = b.mesh->subMeshes[b.subMesh];
            glBindVertexArray(b.mesh->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            setInstanceAttributes(b.offset * sizeof(Instance));
            glDrawElementsInstanced(GL_TRIANGLES, sm.count, GL_UNSIGNED_INT,
                                    reinterpret_cast<const void*>(sm.first * sizeof(std::uint32_t)),
                                    static_cast<GLsizei>(b.instances.size()));
            ++calls;
        }
        return calls;
    }
};

Renderer::Renderer(Log& log, SDL_Window* window, void* glContext)
    : impl_(std::make_unique<Impl>()), log_(log), window_(window), glContext_(glContext) {
    bool built = impl_->mesh.build(log, "mesh", shaders::kMeshVertex, shaders::kMeshFragment) &&
                 impl_->sky.build(log, "sky", shaders::kSkyVertex, shaders::kSkyFragment) &&
                 impl_->shadow.build(log, "shadow", shaders::kShadowVertex, shaders::kShadowFragment) &&
                 impl_->stretch.build(log, "stretch", shaders::kStretchVertex, shaders::kStretchFragment);
    if (!built) return;
    glGenVertexArrays(1, &impl_->stretchVao);
    impl_->skyDome = Impl::makeSkyDome();
    impl_->sunFan = Impl::makeSunFan();
    glGenBuffers(1, &impl_->instanceVbo);
    impl_->shadowShape = Impl::makeShadowOctagon();
    if (window_) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (w > 0 && h > 0) setViewport(w, h);
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    log_.info(std::string("Renderer: OpenGL ") + (version ? version : "?") + " on " + (device ? device : "?"));
}

Renderer::~Renderer() = default;

void Renderer::releaseContext() {
    if (!glContext_) return;
    impl_ = std::make_unique<Impl>();  // the old one deletes its GL objects; the new one owns none
    glContext_ = nullptr;
    window_ = nullptr;
    frameReady_ = false;
}

bool Renderer::ok() const {
    return glContext_ && impl_->mesh.ok() && impl_->sky.ok() && impl_->shadow.ok() &&
           impl_->stretch.ok();
}

void Renderer::setViewport(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

// Swap-and-pop: a list's order does not matter, since batches are sorted each frame.
template <class T>
void Renderer::listAdd(std::vector<T*>& list, T& c) {
    if (c.renderSlot_ >= 0) return;
    c.renderSlot_ = static_cast<int>(list.size());
    list.push_back(&c);
}
template <class T>
void Renderer::listRemove(std::vector<T*>& list, T& c) {
    const int slot = c.renderSlot_;
    if (slot < 0 || slot >= static_cast<int>(list.size()) || list[slot] != &c) return;
    list[slot] = list.back();
    list[slot]->renderSlot_ = slot;
    list.pop_back();
    c.renderSlot_ = -1;
}

void Renderer::addToList(MeshRenderer& r) {
    listAdd(meshRenderers_, r);
    grid_.add(r);
}
void Renderer::removeFromList(MeshRenderer& r) {
    listRemove(meshRenderers_, r);
    grid_.remove(r);
}
void Renderer::addToList(BlobShadow& s) { listAdd(blobShadows_, s); }
void Renderer::removeFromList(BlobShadow& s) { listRemove(blobShadows_, s); }

void Renderer::seedLists(Engine& engine) {
    // Once: what was enabled before this service was added never told it.
    listsSeeded_ = true;
    for (MeshRenderer* r : engine.findObjectsOfType<MeshRenderer>()) addToList(*r);
    for (BlobShadow* s : engine.findObjectsOfType<BlobShadow>()) addToList(*s);
    for (Camera* c : engine.findObjectsOfType<Camera>()) addToList(*c);
    for (Light* l : engine.findObjectsOfType<Light>()) addToList(*l);
    for (RenderSettings* s : engine.findObjectsOfType<RenderSettings>()) addToList(*s);
}

bool Renderer::listedCamera(Camera*& camera) const {
    if (!listsSeeded_) return false;
    camera = nullptr;
    bool tie = false;
    for (Camera* c : cameras_) {
        if (c->depth != c->depth) return false;  // NaN: ordered as the walk orders it
        if (!camera || c->depth > camera->depth) {
            camera = c;
            tie = false;
        } else if (c->depth == camera->depth) {
            tie = true;
        }
    }
    return !tie;
}

void Renderer::setRenderScale(float scale) {
    renderScale_ = std::isfinite(scale) ? std::clamp(scale, kMinRenderScale, 1.0f) : 1.0f;
}

void Renderer::frameTook(double workMs, double budgetMs) {
    if (!autoScale_ || !(budgetMs > 0.0) || !std::isfinite(workMs)) return;
    if (settlingFrames_ > 0) {
        --settlingFrames_;
        return;
    }
    // A frame counts as at most one and a half budgets: a few long ones (a scene loading, shaders
    // compiled) do not drop the scale, frames steadily over budget still do.
    workMs = std::min(workMs, budgetMs * 1.5);
    workAverageMs_ = workAverageMs_ <= 0.0 ? workMs : workAverageMs_ * 0.9 + workMs * 0.1;
    // The step drawn now: the nearest of kAutoScales.
    constexpr int kSteps = int(std::size(kAutoScales));
    int step = 0;
    for (int i = 1; i < kSteps; ++i)
        if (std::fabs(kAutoScales[i] - renderScale_) < std::fabs(kAutoScales[step] - renderScale_)) step = i;
    // Up a step only when the frame would fit within 85% of the budget even if all of its work grew
    // with the pixels (it never does all of it: the UI, the game and physics stay as they are).
    const float up = step > 0 ? kAutoScales[step - 1] : renderScale_;
    const double pixelsUp = double(up) * up / (double(renderScale_) * renderScale_);
    overBudgetFrames_ = workAverageMs_ > budgetMs * 1.02 ? overBudgetFrames_ + 1 : 0;
    farUnderFrames_ = workAverageMs_ * pixelsUp < budgetMs * 0.85 ? farUnderFrames_ + 1 : 0;
    // Three steps: on two cores with no GPU, three quarters (960x540 for 1280x720) fills 56% of the
    // pixels and its filtered stretch over the window costs about 0.4 ms more than a plain copy, so
    // it holds a frame rate that full scale just misses with a far sharper picture than half.
    if (step + 1 < kSteps && overBudgetFrames_ >= 15) renderScale_ = kAutoScales[step + 1];
    else if (step > 0 && farUnderFrames_ >= 120) renderScale_ = up;
    else return;
    overBudgetFrames_ = farUnderFrames_ = 0;
    char text[160];
    std::snprintf(text, sizeof text,
                  "Renderer: auto render scale %d%% (frames took %.1f ms of a %.1f ms budget; graphics.renderScale)",
                  int(std::lround(renderScale_ * 100)), workAverageMs_, budgetMs);
    log_.info(text);
    // The average starts again at the new scale, after the frame that makes the image anew.
    workAverageMs_ = 0.0;
    settlingFrames_ = 1;
}

void Renderer::bindWorldTarget() const {
    if (!impl_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, worldInImage_ ? impl_->sceneFbo : 0);
    glViewport(0, 0, worldWidth(), worldHeight());
}

unsigned Renderer::worldTexture() const { return impl_ ? impl_->sceneColor : 0; }

void Renderer::compositeWorld() {
    if (!worldInImage_ || !ok()) return;
    worldInImage_ = false;
    Impl& im = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // Its own size or exactly half of it: each pixel copied or doubled, which the rasteriser does
    // far faster than filtering; other scales are filtered.
    const bool whole = (worldW_ == width_ && worldH_ == height_) || (worldW_ * 2 == width_ && worldH_ * 2 == height_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, im.sceneColor);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, whole ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, whole ? GL_NEAREST : GL_LINEAR);
    im.stretch.use();
    glUniform1i(im.stretch.uniform("uWorld"), 0);
    glBindVertexArray(im.stretchVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);  // two triangles: see kStretchVertex
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
}

void Renderer::dispatchEvent(const SDL_Event& e) const {
    for (auto& fn : listeners_) fn(e);
}

void Renderer::render(Engine& engine) {
    auto t0 = std::chrono::steady_clock::now();
    stats_ = Stats{};
    frameReady_ = true;
    worldInImage_ = false;
    shade_ = 1.0f;
    if (!ok()) return;
    Impl& im = *impl_;
    if (shadeSource_) shade_ = std::clamp(shadeSource_(), 0.0f, 1.0f);
    if (shade_ < 1.0f && !im.shadedTried) {
        im.shadedTried = true;
        if (!im.meshShaded.build(log_, "shaded mesh", shaders::kMeshVertex, shaders::kMeshFragmentShaded) ||
            !im.skyShaded.build(log_, "shaded sky", shaders::kSkyVertex, shaders::kSkyFragmentShaded))
            log_.warning("Renderer: the darkened world's programs did not build; the UI draws its dims over the world");
    }
    // Without them the world is drawn as lit, and the UI, told so, draws its dims itself.
    if (!im.meshShaded.ok() || !im.skyShaded.ok()) shade_ = 1.0f;
    const bool shaded = shade_ < 1.0f;
    ShaderProgram& meshProgram = shaded ? im.meshShaded : im.mesh;
    ShaderProgram& skyProgram = shaded ? im.skyShaded : im.sky;

    // The world goes into its own image at the render scale, copied over the window at the end.
    const int drawW = std::max(1, int(std::lround(width_ * renderScale_)));
    const int drawH = std::max(1, int(std::lround(height_ * renderScale_)));
    const bool inImage = im.sceneTarget(drawW, drawH);
    if (!inImage && !im.sceneFailed) {
        im.sceneFailed = true;
        log_.error("Renderer: the driver refused the world's image (a framebuffer with a depth buffer); "
                   "drawing into the window, which has no depth test");
    }
    worldInImage_ = inImage;
    worldW_ = drawW;
    worldH_ = drawH;
    bindWorldTarget();
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    if (!listsSeeded_) seedLists(engine);
    RenderSettings defaults;
    Camera* camera = Camera::current(engine);
    const RenderSettings* settings = nullptr;
    if (camera) settings = camera->gameObject().getComponent<RenderSettings>();
    // One listed is the first enabled one; with more, only a walk knows which was made first.
    if (!settings) settings = settings_.size() <= 1 ? (settings_.empty() ? nullptr : settings_.front())
                                                    : engine.findObjectOfType<RenderSettings>();
    if (!settings) settings = &defaults;

    if (!camera) {
        worldInImage_ = false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
        if (!im.noCameraLogged) log_.info("Renderer: no enabled camera in the scene; drawing the sky colour only");
        im.noCameraLogged = true;
        const glm::vec3 c = glm::vec3(settings->skyHorizonColor) * shade_;
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        stats_.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return;
    }
    im.noCameraLogged = false;

    // The sun: the first enabled light, else a default from high on the left, behind the viewer.
    Light defaultLight;
    const Light* light = lights_.size() <= 1 ? (lights_.empty() ? nullptr : lights_.front())
                                             : engine.findObjectOfType<Light>();
    glm::vec3 lightDir = light ? light->transform().forward()
                               : Transform::fromEuler(glm::vec3(50.0f, -30.0f, 0.0f)) * glm::vec3(0, 0, 1);
    lightDir = glm::normalize(lightDir);
    if (!light) light = &defaultLight;

    glm::mat4 view = camera->viewMatrix();
    glm::mat4 proj = camera->projectionMatrix(aspect());
    glm::mat4 viewProj = proj * view;
    glm::vec3 camPos = camera->transform().position();

    // Below the sky's dome the sky is the ground colour: a clear gives it for nothing.
    const glm::vec3 below = glm::vec3(settings->groundColor) * shade_;
    glClearColor(below.r, below.g, below.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Gather the visible renderers into batches.
    for (auto* group : {&im.opaque, &im.transparent})
        for (auto& [key, b] : *group) b.instances.clear();
    im.shadows.clear();

    glm::vec4 planes[6];
    {
        glm::mat4 m = glm::transpose(viewProj);
        planes[0] = m[3] + m[0];
        planes[1] = m[3] - m[0];
        planes[2] = m[3] + m[1];
        planes[3] = m[3] - m[1];
        planes[4] = m[3] + m[2];
        planes[5] = m[3] - m[2];
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    static const Material kDefault{};
    const glm::vec3 camForward = camera->transform().forward();
    // Screen pixels covered by one metre one metre in front of the camera.
    const float pixelsPerUnitAtOne = 0.5f * float(worldHeight()) * proj[1][1];
    // Looks at a renderer again: its mesh, and its bounds sphere, made again only when the object
    // or its mesh changed.
    auto look = [&](MeshRenderer& r) {
        if (!r.gpuMesh_ || r.gpuMeshGeneration_ != im.generation || r.gpuMeshName_ != r.mesh) {
            r.gpuMesh_ = &im.meshNamed(log_, r.mesh);
            r.gpuMeshGeneration_ = im.generation;
            r.gpuMeshName_ = r.mesh;
        }
        const GpuMesh& gm = *static_cast<const GpuMesh*>(r.gpuMesh_);
        if (gm.empty()) return RenderGrid::Look::Nothing;
        return RenderGrid::refreshBounds(r, gm.center, gm.halfSize, gm.radius, &gm);
    };
    auto draw = [&](MeshRenderer& r) {
        const GpuMesh& gm = *static_cast<const GpuMesh*>(r.gpuMesh_);
        const glm::vec3 center = r.boundsCenter_;
        const float radius = r.boundsRadius_;
        bool visible = true;
        for (auto& p : planes)
            if (glm::dot(glm::vec3(p), center) + p.w < -radius) {
                visible = false;
                break;
            }
        // Things smaller than a pixel (a far car's wheels) cost triangles and show nothing.
        if (visible) {
            float dist = glm::dot(center - camPos, camForward);
            visible = dist <= radius || radius * pixelsPerUnitAtOne > dist;
        }
        if (!visible) {
            ++stats_.culled;
            return;
        }
        ++stats_.objects;
        const glm::mat4& model = r.transform().worldMatrix();
        // Near first, and very large things (the ground, long roads) after the rest: what stands on
        // them then hides most of their pixels before they are shaded.
        const float sortKey = glm::length(center - camPos) + 2.0f * radius;
        const auto& mats = r.materials();
        for (int s = 0; s < static_cast<int>(gm.subMeshes.size()); ++s) {
            const Material& m = mats.empty() ? kDefault : mats[std::min<size_t>(s, mats.size() - 1)];
            auto& group = m.color.a < 0.999f ? im.transparent : im.opaque;
            Batch& b = group[{&gm, s}];
            b.mesh = &gm;
            b.subMesh = s;
            b.instances.push_back({model, m.color, glm::vec4(m.emissive, sortKey)});
        }
    };
    stats_.culled += grid_.walk(planes, look, draw);

    for (BlobShadow* s : blobShadows_) {
        const Transform& t = s->transform();
        glm::vec3 p = t.position();
        // Drawn, a shadow lies between fadeHeight below its object (lower down it has faded out) and
        // half a metre above it: out of view there, it needs no ground found under it.
        if (s->fadeHeight > 0.0f) {
            const float halfW = 0.5f * glm::length(glm::vec2(s->width * 1.7f, s->length * 1.45f));
            const float halfH = 0.5f * (s->fadeHeight + 0.6f);
            const glm::vec3 mid(p.x, p.y + 0.6f - halfH, p.z);
            const float reach = glm::length(glm::vec2(halfW, halfH));
            bool seen = true;
            for (auto& pl : planes)
                if (glm::dot(glm::vec3(pl), mid) + pl.w < -reach) {
                    seen = false;
                    break;
                }
            if (!seen) continue;
        }
        float ground = 0.0f;
        if (groundProbe) {
            // The ground under a thing that has not moved is where it was: no new raycast.
            const glm::vec3 d = p - s->probedAt_;
            if (s->probeAge_ < 0 || s->probeAge_ >= 30 || d.x * d.x + d.z * d.z > 0.0025f || std::fabs(d.y) > 0.25f) {
                s->probedAt_ = p;
                s->probeHit_ = groundProbe(p, s->probedGround_);
                s->probeAge_ = 0;
            }
            ++s->probeAge_;
            if (!s->probeHit_) continue;
            ground = s->probedGround_;
        }
        float height = p.y - ground;
        float fade = s->fadeHeight > 0.0f ? 1.0f - glm::clamp(height / s->fadeHeight, 0.0f, 1.0f) : 1.0f;
        if (fade <= 0.0f || height < -0.5f) continue;
        glm::vec3 fwd = t.forward();
        float yaw = std::atan2(fwd.x, fwd.z);
        glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(p.x, ground + 0.04f, p.z)) *
                      glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0, 1, 0)) *
                      glm::scale(glm::mat4(1.0f), glm::vec3(s->width * 1.7f, 1.0f, s->length * 1.45f));
        im.shadows.push_back({m, glm::vec4(0, 0, 0, s->opacity * fade), glm::vec4(0.0f)});
    }
    stats_.shadows = static_cast<int>(im.shadows.size());

    im.sortByDistance(camPos);
    stats_.gatherMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    stats_.instancesSent = im.uploadInstances();

    // Opaque world.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // left-handed world: front faces turn clockwise on screen
    meshProgram.use();
    glUniformMatrix4fv(meshProgram.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(meshProgram.uniform("uCamPos"), 1, glm::value_ptr(camPos));
    glUniform3fv(meshProgram.uniform("uLightDir"), 1, glm::value_ptr(lightDir));
    glm::vec3 sun = lin(light->color) * light->intensity * 1.15f;
    glUniform3fv(meshProgram.uniform("uLightColor"), 1, glm::value_ptr(sun));
    glm::vec3 skyAmb = lin(light->ambientColor) * light->ambientIntensity;
    glm::vec3 groundAmb = skyAmb * 0.45f + lin(settings->groundColor) * 0.12f;
    glUniform3fv(meshProgram.uniform("uSkyAmbient"), 1, glm::value_ptr(skyAmb));
    glUniform3fv(meshProgram.uniform("uGroundAmbient"), 1, glm::value_ptr(groundAmb));
    glUniform3fv(meshProgram.uniform("uFogColor"), 1, glm::value_ptr(glm::vec3(settings->fogColor)));
    glUniform1f(meshProgram.uniform("uShade"), shade_);  // none in the everyday program: ignored
    float fogRange = settings->fogEnd - settings->fogStart;
    glm::vec2 fog = settings->fog && fogRange > 1e-3f ? glm::vec2(settings->fogStart, 1.0f / fogRange) : glm::vec2(0.0f);
    glUniform2fv(meshProgram.uniform("uFog"), 1, glm::value_ptr(fog));
    glUniform3fv(meshProgram.uniform("uCamForward"), 1, glm::value_ptr(camForward));
    stats_.drawCalls += im.drawBatches(im.opaque, true);

    // The sky last among the opaque things, at the far plane: only what nothing covers is shaded.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_CLAMP);
    {
        const glm::mat4 viewRotProj = proj * glm::mat4(glm::mat3(view));
        const glm::vec3 sunDir = -lightDir;
        const glm::vec3 sunColor = glm::vec3(light->color) * light->intensity;
        const float cap = Impl::glowCap();
        skyProgram.use();
        glUniformMatrix4fv(skyProgram.uniform("uViewRotProj"), 1, GL_FALSE, glm::value_ptr(viewRotProj));
        glUniform3fv(skyProgram.uniform("uTop"), 1, glm::value_ptr(glm::vec3(settings->skyTopColor)));
        glUniform3fv(skyProgram.uniform("uHorizon"), 1, glm::value_ptr(glm::vec3(settings->skyHorizonColor)));
        glUniform3fv(skyProgram.uniform("uGround"), 1, glm::value_ptr(glm::vec3(settings->groundColor)));
        glUniform3fv(skyProgram.uniform("uSunDir"), 1, glm::value_ptr(sunDir));
        glUniform3fv(skyProgram.uniform("uSunColor"), 1, glm::value_ptr(sunColor));
        glUniform1f(skyProgram.uniform("uGlowCap"), cap);
        glUniform1f(skyProgram.uniform("uShade"), shade_);  // none in the everyday program: ignored
        glUniform1i(skyProgram.uniform("uSunFan"), 0);
        glBindVertexArray(im.skyDome.vao);
        glDrawElements(GL_TRIANGLES, im.skyDome.subMeshes[0].count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        if (sunDir.y > -0.45f && Impl::sunFanInView(viewRotProj, sunDir)) {  // the fan reaches 25 degrees from the sun
            glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), sunDir);
            side = glm::dot(side, side) > 1e-6f ? glm::normalize(side) : glm::vec3(1, 0, 0);
            const glm::mat3 basis(side, glm::cross(sunDir, side), sunDir);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            glDepthMask(GL_FALSE);
            glUniformMatrix3fv(skyProgram.uniform("uSunBasis"), 1, GL_FALSE, glm::value_ptr(basis));
            // Its colour and uShade as the dome's: the fan, added over the dome, is shaded with it.
            glUniform1i(skyProgram.uniform("uSunFan"), 1);
            glBindVertexArray(im.sunFan.vao);
            glDrawElements(GL_TRIANGLES, im.sunFan.subMeshes[0].count, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
    }
    glDisable(GL_DEPTH_CLAMP);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);

    // Shadows and see-through things blend over the opaque world without writing depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!im.shadows.empty() && !im.shadowShape.empty()) {
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -2.0f);
        im.shadow.use();
        glUniformMatrix4fv(im.shadow.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(im.shadow.uniform("uColor"), 1, glm::value_ptr(glm::vec3(0.05f, 0.06f, 0.09f) * shade_));
        glBindVertexArray(im.shadowShape.vao);
        glBindBuffer(GL_ARRAY_BUFFER, im.instanceVbo);
        setInstanceAttributes(im.shadowStart * sizeof(Instance));
        glDrawElementsInstanced(GL_TRIANGLES, im.shadowShape.subMeshes[0].count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(im.shadows.size()));
        ++stats_.drawCalls;
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
    }
    if (!im.transparent.empty()) {
        meshProgram.use();
        stats_.drawCalls += im.drawBatches(im.transparent);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    // The effects over the world are drawn into the same image; the edge pass copies it over the
    // window after them.
    if (!engine.service<FxaaPass>()) compositeWorld();
    if (GLenum err = glGetError(); err != GL_NO_ERROR && !im.glErrorLogged) {
        // Once: a driver that rejects a call every frame would otherwise fill the log.
        im.glErrorLogged = true;
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", err);
        log_.error(std::string("Renderer: OpenGL reported error ") + code + " while drawing a frame");
    }
    stats_.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

bool Renderer::readPixels(std::vector<unsigned char>& rgba, int& width, int& height) {
    if (!frameReady_) return false;
    width = width_;
    height = height_;
    std::vector<unsigned char> raw(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);  // the window, where the frame was composited
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)  // GL's first row is the bottom one
        std::copy_n(raw.data() + (height - 1 - y) * row, row, rgba.data() + y * row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Renderer::screenshot(const std::string& path) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) {
        log_.error("Screenshot " + path + " not taken: no frame has been drawn since the last one was shown");
        return false;
    }
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
        log_.error("Screenshot " + path + " could not be written");
        return false;
    }
    log_.info("Screenshot " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    return true;
}

}  // namespace mp
