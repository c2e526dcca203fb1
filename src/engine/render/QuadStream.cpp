/*
 * Keeps one growing set of GL buffers for a batch of quads and draws it in a single call. A frame
 * calls ready(), goes on only if it answers true, then upload() and drawBlended() with the same
 * quad count. drawBlended() draws from the vertex array upload() left bound, so nothing may bind
 * another in between.
 */
#include "engine/render/QuadStream.h"

#include <GL/glext.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace mp {

bool QuadStream::ready(Log& log, const char* name, const char* vertexSource, const char* fragmentSource) {
    if (failed_) return false;
    if (!program_.ok() && !program_.build(log, name, vertexSource, fragmentSource)) failed_ = true;
    return !failed_;
}

void QuadStream::upload(const void* vertices, std::size_t vertexSize, int quads, std::initializer_list<Attribute> layout) {
    // The layout and vertex size are recorded only here, so later calls must pass the same ones
    // until release().
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        GLuint location = 0;
        for (const Attribute& a : layout) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location++, a.floats, GL_FLOAT, GL_FALSE, GLsizei(vertexSize),
                                  reinterpret_cast<void*>(a.offset));
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);  // recorded in the vertex array
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (std::size_t(quads) > capacity_) {
        // At least doubling keeps reallocation rare: with a reserve of 100, a frame of 101 quads
        // makes room for 200.
        capacity_ = std::max({std::size_t(quads), reserve_, capacity_ * 2});
        std::vector<GLuint> idx(capacity_ * 6);
        for (std::size_t q = 0; q < capacity_; ++q) {
            const GLuint b = GLuint(q * 4);
            // Quad 1 gets 4, 5, 6 and 4, 6, 7, so its corners must come in order round the edge.
            const GLuint tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(tri, tri + 6, idx.begin() + long(q * 6));
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(GLuint)), idx.data(), GL_STATIC_DRAW);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_ * 4 * vertexSize), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(std::size_t(quads) * 4 * vertexSize), vertices);
}

void QuadStream::drawBlended(const glm::mat4& viewProj, int quads, float shade) const {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniformMatrix4fv(program_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1f(program_.uniform("uShade"), shade);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    // Depth writes come back on, but face culling stays off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void QuadStream::release() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    vao_ = vbo_ = ibo_ = 0;
    // A stale count would make the next upload() skip allocating its new buffers.
    capacity_ = 0;
}

}  // namespace mp
