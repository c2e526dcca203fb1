#include "engine/ui/UiShapeBatch.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace mp {

namespace {

constexpr float kPi = 3.14159265358979f;

// Positions in pixels; one flat colour a triangle, so nothing is interpolated across it.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
uniform vec2 uScale;  // 2 / screen size
flat out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPos.x * uScale.x - 1.0, 1.0 - aPos.y * uScale.y, 0.0, 1.0);
}
)";
const char* kFragment = R"(#version 330 core
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

std::uint32_t pack(glm::vec4 c) {
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

}  // namespace

UiShapeBatch::~UiShapeBatch() = default;  // GL objects go with release(), in the right context

bool UiShapeBatch::init() {
    clipX_ = std::numeric_limits<float>::infinity();
    GLuint vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(p);
        return false;
    }
    program_ = p;
    screenUniform_ = glGetUniformLocation(p, "uScale");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void UiShapeBatch::release() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
    vbo_ = vao_ = program_ = 0;
}

void UiShapeBatch::begin(glm::ivec2 screen) {
    screen_ = glm::max(screen, glm::ivec2(1));
    vertices_.clear();
    runs_.clear();
    open_ = nullptr;
    shapeStart_ = 0;
    shapeBlended_ = false;
    clipX_ = std::numeric_limits<float>::infinity();
}

int UiShapeBatch::segmentsFor(float radius) {
    if (radius <= 1.0f) return 8;
    const float step = std::acos(std::max(1.0f - 0.33f / radius, -1.0f));
    return std::clamp(static_cast<int>(std::ceil(kPi / step)), 8, 64);
}

void UiShapeBatch::emit(glm::vec2 a, glm::vec2 b, glm::vec2 c, std::uint32_t rgba) {
    vertices_.push_back({a.x, a.y, rgba});
    vertices_.push_back({b.x, b.y, rgba});
    vertices_.push_back({c.x, c.y, rgba});
}

void UiShapeBatch::triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color) {
    if (color.a <= 0.0f) return;
    const std::uint32_t rgba = pack(color);
    if ((rgba >> 24) < 255) shapeBlended_ = true;
    if (!std::isfinite(clipX_) || std::max({a.x, b.x, c.x}) <= clipX_) {
        emit(a, b, c, rgba);
        return;
    }
    // Cut at x = clipX_: what is left is a triangle or a quad, drawn as a fan.
    glm::vec2 in[3] = {a, b, c}, out[4];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        glm::vec2 p = in[i], q = in[(i + 1) % 3];
        const bool pin = p.x <= clipX_, qin = q.x <= clipX_;
        if (pin) out[n++] = p;
        if (pin != qin && n < 4) out[n++] = p + (q - p) * ((clipX_ - p.x) / (q.x - p.x));
    }
    for (int i = 1; i + 1 < n; ++i) emit(out[0], out[i], out[i + 1], rgba);
}

void UiShapeBatch::rect(glm::vec2 min, glm::vec2 max, glm::vec4 color) {
    const glm::vec2 tr(max.x, min.y), bl(min.x, max.y);
    triangle(min, tr, max, color);
    triangle(min, max, bl, color);
}

void UiShapeBatch::roundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color) {
    radius = std::min({radius, (max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f});
    if (radius < 0.5f) {
        rect(min, max, color);
        return;
    }
    // The inner rectangle's corners, each the centre of a quarter circle; a fan from the middle
    // runs round the outline.
    const int perCorner = std::max(2, segmentsFor(radius) / 4);
    const glm::vec2 centres[4] = {{max.x - radius, max.y - radius},
                                  {min.x + radius, max.y - radius},
                                  {min.x + radius, min.y + radius},
                                  {max.x - radius, min.y + radius}};
    const glm::vec2 mid = (min + max) * 0.5f;
    glm::vec2 prev{}, first{};
    bool started = false;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= perCorner; ++i) {
            const float a = (float(k) + float(i) / float(perCorner)) * kPi * 0.5f;
            const glm::vec2 p = centres[k] + radius * glm::vec2(std::cos(a), std::sin(a));
            if (started) triangle(mid, prev, p, color);
            else first = p;
            prev = p;
            started = true;
        }
    triangle(mid, prev, first, color);
}

void UiShapeBatch::circle(glm::vec2 centre, float radius, glm::vec4 color) {
    const int n = segmentsFor(radius);
    glm::vec2 prev = centre + glm::vec2(radius, 0.0f);
    for (int i = 1; i <= n; ++i) {
        const float a = 2.0f * kPi * float(i) / float(n);
        const glm::vec2 p = centre + radius * glm::vec2(std::cos(a), std::sin(a));
        triangle(centre, prev, p, color);
        prev = p;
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

void UiShapeBatch::place(ImDrawList& list) {
    const auto end = static_cast<std::uint32_t>(vertices_.size());
    if (end > shapeStart_) {
        const std::uint32_t count = end - shapeStart_;
        if (open_ && open_->blended == shapeBlended_ && open_->first + open_->count == shapeStart_) {
            open_->count += count;
        } else {
            runs_.push_back({this, shapeStart_, count, shapeBlended_});
            open_ = &runs_.back();
            list.AddCallback(&UiShapeBatch::callback, open_);
            list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
        }
    }
    shapeStart_ = end;
    shapeBlended_ = false;
    clipX_ = std::numeric_limits<float>::infinity();
}

void UiShapeBatch::upload() {
    if (!program_ || vertices_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (vertices_.size() > capacity_) capacity_ = std::max(vertices_.size(), capacity_ * 2);
    // A fresh store each frame, so the driver never waits for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, capacity_ * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, vertices_.size() * sizeof(Vertex), vertices_.data());
}

void UiShapeBatch::callback(const ImDrawList*, const ImDrawCmd* cmd) {
    const Run* run = static_cast<const Run*>(cmd->UserCallbackData);
    if (run && run->batch) run->batch->draw(*run);
}

void UiShapeBatch::draw(const Run& run) const {
    if (!program_ || run.count == 0) return;
    glUseProgram(program_);
    glUniform2f(screenUniform_, 2.0f / float(screen_.x), 2.0f / float(screen_.y));
    glBindVertexArray(vao_);
    glDisable(GL_SCISSOR_TEST);
    if (run.blended) {
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
}

}  // namespace mp
