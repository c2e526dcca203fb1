#include "engine/render/FxaaPass.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"

namespace mp {

namespace {

// One triangle over the whole screen.
const char* kVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The classic low-quality FXAA: four diagonal luma taps find the edge, two or four taps along it
// blend. A software rasteriser runs both sides of a branch, so every pixel pays all nine filtered
// taps: 46 ms a frame at 1280x720 on llvmpipe's two threads, 9 ms at half scale.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uFrame;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec3 m = texture(uFrame, vUv).rgb;
    float lm = luma(m);
    float nw = luma(texture(uFrame, vUv + vec2(-1.0, -1.0) * uTexel).rgb);
    float ne = luma(texture(uFrame, vUv + vec2( 1.0, -1.0) * uTexel).rgb);
    float sw = luma(texture(uFrame, vUv + vec2(-1.0,  1.0) * uTexel).rgb);
    float se = luma(texture(uFrame, vUv + vec2( 1.0,  1.0) * uTexel).rgb);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.05, hi * 0.125)) { fragColor = vec4(m, 1.0); return; }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uFrame, vUv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uFrame, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uFrame, vUv - dir * 0.5).rgb + texture(uFrame, vUv + dir * 0.5).rgb);
    float lb = luma(b);
    fragColor = vec4((lb < lo || lb > hi) ? a : b, 1.0);
}
)";

// The cheap edge filter (the default where smoothing is on): five unfiltered taps (the pixel and its four neighbours). Where the
// luma turns sharply, the pixel is blended with the two neighbours across the edge, so a stair
// step of the edge becomes a ramp; elsewhere it stays as it is. No branch, no filtered tap.
const char* kEdgeFragment = R"(#version 330 core
uniform sampler2D uFrame;
uniform ivec2 uLast;  // the image's last column and row
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 m = texelFetch(uFrame, p, 0).rgb;
    vec3 n = texelFetch(uFrame, ivec2(p.x, min(p.y + 1, uLast.y)), 0).rgb;
    vec3 s = texelFetch(uFrame, ivec2(p.x, max(p.y - 1, 0)), 0).rgb;
    vec3 e = texelFetch(uFrame, ivec2(min(p.x + 1, uLast.x), p.y), 0).rgb;
    vec3 w = texelFetch(uFrame, ivec2(max(p.x - 1, 0), p.y), 0).rgb;
    float lm = luma(m);
    float across = abs(luma(n) + luma(s) - 2.0 * lm);  // a horizontal edge: blend with n and s
    float along = abs(luma(e) + luma(w) - 2.0 * lm);   // a vertical one: with e and w
    vec3 v = across > along ? (n + s) * 0.5 : (e + w) * 0.5;
    float k = clamp((max(across, along) - 0.04) * 4.0, 0.0, 0.5);
    fragColor = vec4(mix(m, v, k), 1.0);
}
)";

}  // namespace

struct FxaaPass::Gpu {
    ShaderProgram edge, full;
    GLuint texture = 0, vao = 0;
    int width = 0, height = 0;
    bool edgeFailed = false, fullFailed = false;
};

FxaaPass::FxaaPass() = default;

FxaaPass::~FxaaPass() {
    if (gpu_ && SDL_GL_GetCurrentContext()) {
        if (gpu_->texture) glDeleteTextures(1, &gpu_->texture);
        if (gpu_->vao) glDeleteVertexArrays(1, &gpu_->vao);
    }
}

void FxaaPass::applicationQuit(Engine&) {
    if (gpu_ && SDL_GL_GetCurrentContext()) {
        if (gpu_->texture) glDeleteTextures(1, &gpu_->texture);
        if (gpu_->vao) glDeleteVertexArrays(1, &gpu_->vao);
    }
    gpu_.reset();
}

void FxaaPass::render(Engine& engine) {
    lastMs_ = 0.0;
    Renderer* renderer = engine.service<Renderer>();
    if (!renderer || !renderer->ok()) return;
    if (enabled) smooth(engine, *renderer);
    renderer->compositeWorld();
}

void FxaaPass::smooth(Engine& engine, Renderer& renderer) {
    const int w = renderer.worldWidth(), h = renderer.worldHeight();
    if (w <= 0 || h <= 0) return;
    const auto t0 = std::chrono::steady_clock::now();
    if (!gpu_) gpu_ = std::make_unique<Gpu>();
    Gpu& g = *gpu_;
    ShaderProgram& program = full ? g.full : g.edge;
    bool& failed = full ? g.fullFailed : g.edgeFailed;
    if (failed) return;
    if (!program.ok() && !program.build(engine.log(), full ? "fxaa" : "edge filter", kVertex, full ? kFragment : kEdgeFragment)) {
        failed = true;
        return;
    }
    if (!g.texture) {
        glGenTextures(1, &g.texture);
        glGenVertexArrays(1, &g.vao);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    if (w != g.width || h != g.height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        g.width = w;
        g.height = h;
    }
    // The world's own image, at the render scale, so the pass shades only its pixels and the copy
    // over the window comes after.
    renderer.bindWorldTarget();
    glReadBuffer(renderer.worldInImage() ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    program.use();
    glUniform1i(program.uniform("uFrame"), 0);
    if (full) glUniform2f(program.uniform("uTexel"), 1.0f / float(w), 1.0f / float(h));
    else glUniform2i(program.uniform("uLast"), w - 1, h - 1);
    glBindVertexArray(g.vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
    lastMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace mp
