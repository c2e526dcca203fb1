#pragma once
// The GL side of an effect drawn as one batch of quads (particles, skid marks): its shader program, a
// vertex array whose vertex buffer is refilled every frame, four vertices a quad, and an index buffer
// holding the two triangles of every quad. The GL context must be current for every call; release()
// before it goes.

#include <GL/gl.h>

#include <cstddef>
#include <glm/mat4x4.hpp>
#include <initializer_list>

#include "engine/render/ShaderProgram.h"

namespace mp {

class QuadStream {
public:
    struct Attribute {
        int floats;         // components of the attribute, all floats
        std::size_t offset;  // within a vertex
    };

    // `reserveQuads`: what the buffers hold at first; they grow when a frame needs more.
    explicit QuadStream(std::size_t reserveQuads) : reserve_(reserveQuads) {}

    // Builds the program on first use (its vertex shader takes the uniform uViewProj). False, once
    // logged, when it cannot be built: the effect then draws nothing from then on.
    bool ready(Log& log, const char* name, const char* vertexSource, const char* fragmentSource);

    // Sends the frame's vertices (quads * 4 of vertexSize bytes) and leaves the vertex array bound,
    // ready for draw(). The vertex array is made on first use, with the attributes at locations 0, 1, ...
    void upload(const void* vertices, std::size_t vertexSize, int quads, std::initializer_list<Attribute> layout);
    // Draws the quads premultiplied-alpha blended over the world, depth-tested but not writing depth;
    // the depth function and any polygon offset are the caller's. `shade` goes to the uniform uShade
    // (Renderer::worldShade), which the program multiplies its colours by.
    void drawBlended(const glm::mat4& viewProj, int quads, float shade) const;
    void release();

private:
    ShaderProgram program_;
    bool failed_ = false;
    std::size_t reserve_;
    std::size_t capacity_ = 0;  // quads the buffers hold
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace mp
