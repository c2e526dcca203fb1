#include "engine/ui/UiShapeBatch.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/ShaderProgram.h"

namespace mp {

namespace {

constexpr float kPi = 3.14159265358979f;

// Positions in pixels; one colour a triangle, given to all three of its vertices. It is declared
// smooth all the same: interpolating equal values gives them back exactly, and llvmpipe draws two
// triangles that make an upright rectangle as one rectangle (no edges to walk, and its fast 8-bit path)
// only when no input is flat.
const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
uniform vec2 uScale;  // 2 / screen size
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPos.x * uScale.x - 1.0, 1.0 - aPos.y * uScale.y, 0.0, 1.0);
}
)";
const char* kFlatFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";
const char* kTexturedVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform vec2 uScale;
out vec4 vColor;
out vec2 vUV;
void main() {
    vColor = aColor;
    vUV = aUV;
    gl_Position = vec4(aPos.x * uScale.x - 1.0, 1.0 - aPos.y * uScale.y, 0.0, 1.0);
}
)";
const char* kTexturedFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUV); }
)";

std::uint32_t pack(glm::vec4 c) {
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

}  // namespace

UiShapeBatch::~UiShapeBatch() = default;  // GL objects go with release(), in the right context

void UiShapeBatch::layOutVertices() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, rgba)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, u)));
}

unsigned UiShapeBatch::coverageTexture(int width, int height, const unsigned char* coverage) {
    GLint previous = 0, unpack = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    return texture;
}

bool UiShapeBatch::init() {
    flatProgram_ = ShaderProgram::link(nullptr, "ui flat", kFlatVertex, kFlatFragment);
    texturedProgram_ = ShaderProgram::link(nullptr, "ui textured", kTexturedVertex, kTexturedFragment);
    if (!ok()) {
        release();
        return false;
    }
    flatScale_ = glGetUniformLocation(flatProgram_, "uScale");
    texturedScale_ = glGetUniformLocation(texturedProgram_, "uScale");
    sampler_ = glGetUniformLocation(texturedProgram_, "uTexture");
    GLint vao = 0, buffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    layOutVertices();
    // The warm-up's draw: one triangle of three equal points off the screen, laid out as above.
    const Vertex nowhere{-16.0f, -16.0f, 0.0f, 0.0f, 0u};
    const Vertex none[3] = {nowhere, nowhere, nowhere};
    glGenVertexArrays(1, &warmVao_);
    glGenBuffers(1, &warmVbo_);
    glBindVertexArray(warmVao_);
    glBindBuffer(GL_ARRAY_BUFFER, warmVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof none, none, GL_STATIC_DRAW);
    layOutVertices();
    glBindVertexArray(GLuint(vao));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
    // A white texel read the way the font atlas is (one byte, white with that alpha, filtered and
    // clamped alike), so flat shapes drawn over it use the very program the glyphs do.
    const unsigned char full = 255;
    white_ = coverageTexture(1, 1, &full);
    warmed_ = 0;
    drewOnce_ = false;
    return true;
}

void UiShapeBatch::release() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (flatProgram_) glDeleteProgram(flatProgram_);
    if (texturedProgram_) glDeleteProgram(texturedProgram_);
    if (warmVbo_) glDeleteBuffers(1, &warmVbo_);
    if (warmVao_) glDeleteVertexArrays(1, &warmVao_);
    if (white_) glDeleteTextures(1, &white_);
    if (keptTexture_) glDeleteTextures(1, &keptTexture_);
    if (keptFbo_) glDeleteFramebuffers(1, &keptFbo_);
    if (keptProgram_) glDeleteProgram(keptProgram_);
    if (keptVbo_) glDeleteBuffers(1, &keptVbo_);
    if (keptVao_) glDeleteVertexArrays(1, &keptVao_);
    keptTexture_ = keptFbo_ = keptProgram_ = keptVbo_ = keptVao_ = 0;
    keptValid_ = keptFailed_ = false;
    keptSize_ = {0, 0};
    vbo_ = vao_ = flatProgram_ = texturedProgram_ = 0;
    warmVbo_ = warmVao_ = white_ = 0;
    warmed_ = 0;
    drewOnce_ = false;
    uploaded_.clear();
    capacity_ = 0;
}

bool UiShapeBatch::upload() {
    if (!vbo_ || vertices_ == uploaded_) return false;
    GLint buffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A fresh store for every change, so the driver never waits for the last frame's draws.
    capacity_ = std::max(vertices_.size(), capacity_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_ * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    if (!vertices_.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data());
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
    uploaded_ = vertices_;
    return true;
}

namespace {
// How each paint writes its pixels: 0 replaces them, 1 blends straight alpha over them, 2 darkens
// them, 3 brightens them.
int blendingOf(UiShapeBatch::Paint paint) {
    switch (paint) {
        case UiShapeBatch::Paint::Opaque: return 0;
        case UiShapeBatch::Paint::Darken: return 2;
        case UiShapeBatch::Paint::Brighten: return 3;
        default: return 1;
    }
}
void setBlending(int blending) {
    if (blending == 0) glDisable(GL_BLEND);
    else glEnable(GL_BLEND);
    if (blending == 1) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else if (blending == 2) glBlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else if (blending == 3) glBlendFuncSeparate(GL_DST_COLOR, GL_ONE, GL_ZERO, GL_ONE);
}
}  // namespace

void UiShapeBatch::warmNextPaint() {
    // The flat program with one paint it has not drawn with yet, over a triangle that covers no pixel:
    // the rasteriser builds that paint's program now, in a frame that already has its picture.
    for (const Paint paint : {Paint::Blended, Paint::Darken, Paint::Opaque}) {
        const unsigned bit = 1u << unsigned(paint);
        if (warmed_ & bit) continue;
        glUseProgram(flatProgram_);
        setBlending(blendingOf(paint));
        glBindVertexArray(warmVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(vao_);
        warmed_ |= bit;
        return;
    }
}

namespace {
// What the world's renderer left set, put back after the UI's passes.
struct SavedState {
    GLint program, texture, activeTexture, vao, viewport[4], srcRgb, dstRgb, srcAlpha, dstAlpha, eqRgb, eqAlpha;
    GLboolean blend, cull, depth, scissor;
    SavedState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &eqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &eqAlpha);
        blend = glIsEnabled(GL_BLEND);
        cull = glIsEnabled(GL_CULL_FACE);
        depth = glIsEnabled(GL_DEPTH_TEST);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
    }
    ~SavedState() {
        glUseProgram(GLuint(program));
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        glActiveTexture(GLenum(activeTexture));
        glBindVertexArray(GLuint(vao));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glBlendEquationSeparate(GLenum(eqRgb), GLenum(eqAlpha));
        glBlendFuncSeparate(GLenum(srcRgb), GLenum(dstRgb), GLenum(srcAlpha), GLenum(dstAlpha));
        auto restore = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        restore(GL_BLEND, blend);
        restore(GL_CULL_FACE, cull);
        restore(GL_DEPTH_TEST, depth);
        restore(GL_SCISSOR_TEST, scissor);
    }
};

// The UI's own settings for a pass over the whole screen.
void beginPass(glm::ivec2 size) {
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBlendEquation(GL_FUNC_ADD);
}

// The kept picture laid over the window: a plain texture read at the pixel's own place, so llvmpipe
// takes its 8-bit path (a copy blended with premultiplied alpha) for the rectangles.
const char* kKeptVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform vec2 uScale;
out vec2 vUV;
void main() {
    vUV = vec2(aPos.x * uScale.x * 0.5, 1.0 - aPos.y * uScale.y * 0.5);
    gl_Position = vec4(aPos.x * uScale.x - 1.0, 1.0 - aPos.y * uScale.y, 0.0, 1.0);
}
)";
const char* kKeptFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uKept;
out vec4 fragColor;
void main() { fragColor = texture(uKept, vUV); }
)";

// Side of the square cells the kept picture is laid over by: what any triangle touches.
constexpr int kKeptCell = 16;
}  // namespace

void UiShapeBatch::draw(glm::ivec2 screen) {
    if (!ok() || runs_.empty()) return;
    const SavedState saved;
    const glm::ivec2 size = glm::max(screen, glm::ivec2(1));
    beginPass(size);
    glBindVertexArray(vao_);
    const float sx = 2.0f / float(size.x), sy = 2.0f / float(size.y);
    glUseProgram(texturedProgram_);
    glUniform2f(texturedScale_, sx, sy);
    glUniform1i(sampler_, 0);
    glUseProgram(flatProgram_);
    glUniform2f(flatScale_, sx, sy);
    // Until the flat paints are built, one program and one blending for everything: a flat colour
    // times white, blended, writes what its own paint would.
    const bool oneWay = !warm();
    bool flat = true;
    int blending = -1;  // unknown, off, straight alpha, darken
    unsigned bound = ~0u;
    for (const Run& run : runs_) {
        // Brightening has no textured, blended stand-in: it is built when it is first needed (rarely).
        const bool wantFlat = run.paint != Paint::Textured && (!oneWay || run.paint == Paint::Brighten);
        if (wantFlat != flat) {
            glUseProgram(wantFlat ? flatProgram_ : texturedProgram_);
            flat = wantFlat;
        }
        const int wantBlend = oneWay && run.paint != Paint::Brighten ? 1 : blendingOf(run.paint);
        if (wantBlend != blending) {
            setBlending(wantBlend);
            blending = wantBlend;
        }
        const unsigned wantTexture = run.paint == Paint::Textured ? run.texture : white_;
        if (!wantFlat && wantTexture != bound) {
            glBindTexture(GL_TEXTURE_2D, wantTexture);
            bound = wantTexture;
        }
        glDrawArrays(GL_TRIANGLES, GLint(run.first), GLsizei(run.count));
    }
    if (oneWay && drewOnce_) warmNextPaint();
    drewOnce_ = true;
}

bool UiShapeBatch::keep(glm::ivec2 screen) {
    keptValid_ = false;
    if (!ok() || keptFailed_ || runs_.empty() || screen.x < 1 || screen.y < 1) return false;
    // Straight-alpha blending into a picture that starts see-through leaves it holding each pixel's
    // colour times its cover and the cover: laid over with premultiplied alpha it gives what drawing
    // the runs there would, within a level of rounding. Brightening reads the world: never kept.
    for (const Run& run : runs_)
        if (run.paint == Paint::Brighten) return false;
    GLint fbo = 0, vao = 0, buffer = 0, texture = 0, activeTexture = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    if (!keptProgram_) {
        keptProgram_ = ShaderProgram::link(nullptr, "ui kept", kKeptVertex, kKeptFragment);
        if (!keptProgram_) {
            keptFailed_ = true;
            return false;
        }
        keptScale_ = glGetUniformLocation(keptProgram_, "uScale");
        keptSampler_ = glGetUniformLocation(keptProgram_, "uKept");
        glGenVertexArrays(1, &keptVao_);
        glGenBuffers(1, &keptVbo_);
        glBindVertexArray(keptVao_);
        glBindBuffer(GL_ARRAY_BUFFER, keptVbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
    }
    if (keptSize_ != screen || !keptTexture_) {
        if (!keptTexture_) glGenTextures(1, &keptTexture_);
        if (!keptFbo_) glGenFramebuffers(1, &keptFbo_);
        glBindTexture(GL_TEXTURE_2D, keptTexture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Blue first, as the window: the layout llvmpipe's fast path reads.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, screen.x, screen.y, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, keptFbo_);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, keptTexture_, 0);
        keptFailed_ = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
        keptSize_ = screen;
    }
    if (!keptFailed_) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, keptFbo_);
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        draw(screen);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(fbo));
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glActiveTexture(GLenum(activeTexture));
    if (keptFailed_) {
        glBindVertexArray(GLuint(vao));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
        return false;
    }
    // The cells any triangle's box touches, laid over as one rectangle for each run of them along a row.
    const int nx = (screen.x + kKeptCell - 1) / kKeptCell, ny = (screen.y + kKeptCell - 1) / kKeptCell;
    std::vector<unsigned char> cells(size_t(nx) * size_t(ny), 0);
    for (size_t i = 0; i + 2 < vertices_.size(); i += 3) {
        const Vertex* t = &vertices_[i];
        const float x0 = std::min({t[0].x, t[1].x, t[2].x}), x1 = std::max({t[0].x, t[1].x, t[2].x});
        const float y0 = std::min({t[0].y, t[1].y, t[2].y}), y1 = std::max({t[0].y, t[1].y, t[2].y});
        if (x1 <= 0.0f || y1 <= 0.0f || x0 >= float(screen.x) || y0 >= float(screen.y)) continue;
        const int cx0 = std::max(0, int(x0) / kKeptCell), cx1 = std::min(nx - 1, int(std::ceil(x1)) / kKeptCell);
        const int cy0 = std::max(0, int(y0) / kKeptCell), cy1 = std::min(ny - 1, int(std::ceil(y1)) / kKeptCell);
        for (int cy = cy0; cy <= cy1; ++cy) std::fill_n(&cells[size_t(cy) * nx + cx0], cx1 - cx0 + 1, 1);
    }
    std::vector<glm::vec2> rects;
    for (int cy = 0; cy < ny; ++cy)
        for (int cx = 0; cx < nx;) {
            if (!cells[size_t(cy) * nx + cx]) {
                ++cx;
                continue;
            }
            int end = cx;
            while (end < nx && cells[size_t(cy) * nx + end]) ++end;
            const float ax = float(cx * kKeptCell), bx = float(std::min(screen.x, end * kKeptCell));
            const float ay = float(cy * kKeptCell), by = float(std::min(screen.y, (cy + 1) * kKeptCell));
            // Two triangles sharing their first and third corners: llvmpipe's shape for one rectangle.
            rects.insert(rects.end(), {{ax, ay}, {bx, ay}, {bx, by}, {ax, ay}, {bx, by}, {ax, by}});
            cx = end;
        }
    glBindVertexArray(keptVao_);
    glBindBuffer(GL_ARRAY_BUFFER, keptVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(rects.size() * sizeof(glm::vec2)), rects.data(), GL_STATIC_DRAW);
    glBindVertexArray(GLuint(vao));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
    keptVertices_ = static_cast<int>(rects.size());
    keptValid_ = true;
    return true;
}

void UiShapeBatch::releaseKept() {
    keptValid_ = false;
    if (keptFbo_) glDeleteFramebuffers(1, &keptFbo_);
    if (keptTexture_) glDeleteTextures(1, &keptTexture_);
    keptFbo_ = keptTexture_ = 0;
    keptSize_ = {0, 0};
}

void UiShapeBatch::drawKept() {
    if (!keptValid_ || keptVertices_ == 0) return;
    const SavedState saved;
    beginPass(keptSize_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(keptProgram_);
    glUniform2f(keptScale_, 2.0f / float(keptSize_.x), 2.0f / float(keptSize_.y));
    glUniform1i(keptSampler_, 0);
    glBindTexture(GL_TEXTURE_2D, keptTexture_);
    glBindVertexArray(keptVao_);
    glDrawArrays(GL_TRIANGLES, 0, keptVertices_);
}

void UiShapeBatch::clear() {
    vertices_.clear();
    runs_.clear();
    clipX_ = 1e30f;
    ownRuns_ = true;
}

int UiShapeBatch::segmentsFor(float radius) {
    if (radius <= 1.0f) return 6;
    const float halfStep = std::acos(std::max(1.0f - 0.5f / radius, -1.0f));
    return std::clamp(static_cast<int>(std::ceil(kPi / halfStep)), 6, 64);
}

unsigned UiShapeBatch::alphaByte(glm::vec4 color) { return pack(color) >> 24; }

UiShapeBatch::Paint UiShapeBatch::paintFor(glm::vec4 color) {
    const std::uint32_t rgba = pack(color);
    if ((rgba >> 24) == 255) return Paint::Opaque;
    return (rgba & 0xFFFFFFu) == 0 ? Paint::Darken : Paint::Blended;
}

void UiShapeBatch::add(Paint paint, unsigned texture, std::uint32_t count) {
    if (count == 0) return;
    if (!runs_.empty()) {
        Run& last = runs_.back();
        if (last.paint == paint && (paint != Paint::Textured || last.texture == texture)) {
            last.count += count;
            return;
        }
    }
    runs_.push_back({static_cast<std::uint32_t>(vertices_.size()) - count, count, paint,
                     paint == Paint::Textured ? texture : 0u});
}

void UiShapeBatch::emit(const Vertex* v, int n, Paint paint, unsigned texture) {
    if (std::max({v[0].x, v[1].x, v[2].x}) <= clipX_) {
        vertices_.insert(vertices_.end(), v, v + n);
        add(paint, texture, std::uint32_t(n));
        return;
    }
    // Cut at x = clipX_: what is left is a triangle or a quad, drawn as two.
    Vertex out[4];
    int k = 0;
    for (int i = 0; i < 3; ++i) {
        const Vertex &p = v[i], &q = v[(i + 1) % 3];
        const bool pin = p.x <= clipX_, qin = q.x <= clipX_;
        if (pin) out[k++] = p;
        if (pin != qin && k < 4) {
            const float t = (clipX_ - p.x) / (q.x - p.x);
            out[k++] = {clipX_, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t, p.rgba};
        }
    }
    std::uint32_t added = 0;
    for (int i = 1; i + 1 < k; ++i) {
        vertices_.insert(vertices_.end(), {out[0], out[i], out[i + 1]});
        added += 3;
    }
    add(paint, texture, added);
}

void UiShapeBatch::triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color) {
    if (color.a <= 0.0f) return;
    const std::uint32_t rgba = pack(color);
    const Vertex v[3] = {{a.x, a.y, 0, 0, rgba}, {b.x, b.y, 0, 0, rgba}, {c.x, c.y, 0, 0, rgba}};
    emit(v, 3, ownRuns_ ? paintFor(color) : Paint::Blended, 0);
}

void UiShapeBatch::texturedTriangle(const glm::vec2 p[3], const glm::vec2 uv[3], glm::vec4 color, unsigned texture) {
    if (color.a <= 0.0f) return;
    const std::uint32_t rgba = pack(color);
    const Vertex v[3] = {{p[0].x, p[0].y, uv[0].x, uv[0].y, rgba},
                         {p[1].x, p[1].y, uv[1].x, uv[1].y, rgba},
                         {p[2].x, p[2].y, uv[2].x, uv[2].y, rgba}};
    emit(v, 3, Paint::Textured, texture);
}

void UiShapeBatch::texturedQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color,
                                unsigned texture) {
    const glm::vec2 p0[3] = {min, {max.x, min.y}, max}, t0[3] = {uvMin, {uvMax.x, uvMin.y}, uvMax};
    const glm::vec2 p1[3] = {min, max, {min.x, max.y}}, t1[3] = {uvMin, uvMax, {uvMin.x, uvMax.y}};
    texturedTriangle(p0, t0, color, texture);
    texturedTriangle(p1, t1, color, texture);
}

void UiShapeBatch::brighten(glm::vec2 min, glm::vec2 max, float factor) {
    const glm::vec2 tr(max.x, min.y), bl(min.x, max.y);
    for (int pass = 0; factor > 1.001f && pass < 8; ++pass, factor *= 0.5f) {
        const std::uint32_t rgba = pack(glm::vec4(glm::vec3(std::min(factor, 2.0f) - 1.0f), 1.0f));
        const Vertex v[6] = {{min.x, min.y, 0, 0, rgba}, {tr.x, tr.y, 0, 0, rgba}, {max.x, max.y, 0, 0, rgba},
                             {min.x, min.y, 0, 0, rgba}, {max.x, max.y, 0, 0, rgba}, {bl.x, bl.y, 0, 0, rgba}};
        vertices_.insert(vertices_.end(), v, v + 6);
        add(Paint::Brighten, 0, 6);
    }
}

void UiShapeBatch::rect(glm::vec2 min, glm::vec2 max, glm::vec4 color) {
    const glm::vec2 tr(max.x, min.y), bl(min.x, max.y);
    triangle(min, tr, max, color);
    triangle(min, max, bl, color);
}

void UiShapeBatch::convex(const std::vector<glm::vec2>& p, glm::vec4 color) {
    const int n = static_cast<int>(p.size());
    if (n < 3) return;
    // A balanced split: one triangle between three points a third of the outline apart, then the
    // same on each of the three arcs left over. Every triangle is as wide as its arc allows, so
    // the edges the rasteriser walks add up to a fraction of a fan's.
    auto at = [&](int i) { return p[size_t(i % n)]; };
    auto split = [&](auto&& self, int i, int j) -> void {
        if (j - i < 2) return;
        const int m = (i + j) / 2;
        triangle(at(i), at(m), at(j), color);
        self(self, i, m);
        self(self, m, j);
    };
    const int b = n / 3, c = (2 * n) / 3;
    triangle(at(0), at(b), at(c), color);
    split(split, 0, b);
    split(split, b, c);
    split(split, c, n);
}

void UiShapeBatch::roundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color) {
    radius = std::min({radius, (max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f});
    if (radius < 0.5f) {
        rect(min, max, color);
        return;
    }
    // A cross of three boxes, whose straight edges the rasteriser fills in whole blocks, and a small
    // fan in each corner round the quarter circle's centre. An outline split into triangles would
    // lay long slivers along the straight sides instead, each walked block by block.
    const float r = radius;
    rect({min.x + r, min.y}, {max.x - r, max.y}, color);
    if (max.y - min.y > 2.0f * r) {
        rect({min.x, min.y + r}, {min.x + r, max.y - r}, color);
        rect({max.x - r, min.y + r}, {max.x, max.y - r}, color);
    }
    const int perCorner = std::max(2, segmentsFor(radius) / 4);
    const glm::vec2 centres[4] = {{max.x - r, max.y - r}, {min.x + r, max.y - r}, {min.x + r, min.y + r}, {max.x - r, min.y + r}};
    for (int k = 0; k < 4; ++k) {
        glm::vec2 prev = centres[k] + r * glm::vec2(std::cos(float(k) * kPi * 0.5f), std::sin(float(k) * kPi * 0.5f));
        for (int i = 1; i <= perCorner; ++i) {
            const float a = (float(k) + float(i) / float(perCorner)) * kPi * 0.5f;
            const glm::vec2 p = centres[k] + r * glm::vec2(std::cos(a), std::sin(a));
            triangle(centres[k], prev, p, color);
            prev = p;
        }
    }
}

void UiShapeBatch::circle(glm::vec2 centre, float radius, glm::vec4 color) {
    // The inscribed square in two triangles (more than half the disc, in whole blocks), then the
    // four caps round it, each split like any convex outline.
    const int n = (segmentsFor(radius) + 3) / 4 * 4;
    const int quarter = n / 4;
    auto point = [&](int i) {
        const float a = kPi * 0.25f + 2.0f * kPi * float(i) / float(n);
        return centre + radius * glm::vec2(std::cos(a), std::sin(a));
    };
    triangle(point(0), point(quarter), point(2 * quarter), color);
    triangle(point(0), point(2 * quarter), point(3 * quarter), color);
    std::vector<glm::vec2> cap;
    for (int k = 0; k < 4; ++k) {
        cap.clear();
        for (int i = k * quarter; i <= (k + 1) * quarter; ++i) cap.push_back(point(i));
        convex(cap, color);
    }
}

void UiShapeBatch::arc(glm::vec2 centre, float radius, float thickness, float a0, float a1, glm::vec4 color) {
    const float r0 = std::max(0.0f, radius - thickness * 0.5f), r1 = radius + thickness * 0.5f;
    const float sweep = std::fabs(a1 - a0) / (2.0f * kPi);
    const int n = std::max(2, static_cast<int>(std::ceil(float(segmentsFor(r1)) * sweep)));
    for (int i = 0; i < n; ++i) {
        const float t0 = a0 + (a1 - a0) * float(i) / float(n), t1 = a0 + (a1 - a0) * float(i + 1) / float(n);
        const glm::vec2 d0(std::cos(t0), std::sin(t0)), d1(std::cos(t1), std::sin(t1));
        triangle(centre + d0 * r0, centre + d0 * r1, centre + d1 * r1, color);
        triangle(centre + d0 * r0, centre + d1 * r1, centre + d1 * r0, color);
    }
}

void UiShapeBatch::append(const UiShapeBatch& other) {
    for (const Run& run : other.runs_) append(other, run);
}

void UiShapeBatch::append(const UiShapeBatch& other, const Run& run) {
    vertices_.insert(vertices_.end(), other.vertices_.begin() + run.first, other.vertices_.begin() + run.first + run.count);
    add(run.paint, run.texture, run.count);
}

void UiShapeBatch::translate(glm::vec2 d) {
    for (Vertex& v : vertices_) {
        v.x += d.x;
        v.y += d.y;
    }
}

glm::vec4 UiShapeBatch::bounds() const {
    if (vertices_.empty()) return glm::vec4(0.0f);
    glm::vec4 b(vertices_[0].x, vertices_[0].y, vertices_[0].x, vertices_[0].y);
    for (const Vertex& v : vertices_) b = {std::min(b.x, v.x), std::min(b.y, v.y), std::max(b.z, v.x), std::max(b.w, v.y)};
    return b;
}

}  // namespace mp
