/*
 * Turns a vertex and a fragment source into a linked GL program, going through the
 * ProgramBinaryCache first so that compiling is the fallback. A build asks the cache for a kept
 * program, then tries compiling apart and loading what that kept, and last compiles in the current
 * context. Failure travels up as program name 0, with the GL's info log written where a log was
 * given.
 */
#include "engine/render/ShaderProgram.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "engine/core/Log.h"
#include "engine/render/ProgramBinaryCache.h"

namespace mp {

namespace {
GLuint compile(Log* log, const std::string& name, GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint okFlag = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &okFlag);
    if (!okFlag) {
        char text[2048] = {0};
        glGetShaderInfoLog(s, sizeof text - 1, nullptr, text);
        if (log)
            log->error("Shader " + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                       " did not compile: " + text);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Compiles and links in the current context and keeps the result; 0 (logged) when it does not build.
GLuint compileAndKeep(Log* log, const std::string& name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compile(log, name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(log, name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this check, so one attempt logs the errors of both; the one
    // that did compile is freed here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Has to come before glLinkProgram, since a program parameter of this kind takes effect at the
    // link.
    ProgramBinaryCache::retrievable(p);
    glLinkProgram(p);
    // Still attached, the shaders are only marked for deletion here and go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint okFlag = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &okFlag);
    if (!okFlag) {
        char text[2048] = {0};
        glGetProgramInfoLog(p, sizeof text - 1, nullptr, text);
        if (log) log->error("Shader " + name + " did not link: " + text);
        glDeleteProgram(p);
        return 0;
    }
    ProgramBinaryCache::store(name, p, vertexSource, fragmentSource);
    // The driver's compiler state is built now in any case: the programs this launch may only need
    // later are compiled with it and kept, so the next launch compiles nothing.
    for (const ProgramBinaryCache::Program& later : ProgramBinaryCache::takeUnkept())
        if (GLuint q = compileAndKeep(log, later.name, later.vertexSource, later.fragmentSource)) glDeleteProgram(q);
    return p;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

unsigned ShaderProgram::link(Log* log, const std::string& name, const char* vertexSource, const char* fragmentSource) {
    if (GLuint kept = ProgramBinaryCache::load(name, vertexSource, fragmentSource)) return kept;
    bool built = false;
    const bool apart = ProgramBinaryCache::apart([&] {
        // The program made here is deleted at once: the caller gets it through the cache, by the
        // load below.
        if (GLuint p = compileAndKeep(log, name, vertexSource, fragmentSource)) {
            built = true;
            glDeleteProgram(p);
        }
    });
    // Without this return, sources that do not build would be compiled and logged a second time
    // below.
    if (apart && !built) return 0;  // its errors are logged
    if (apart)
        if (GLuint kept = ProgramBinaryCache::load(name, vertexSource, fragmentSource)) return kept;
    return compileAndKeep(log, name, vertexSource, fragmentSource);
}

bool ShaderProgram::build(Log& log, const std::string& name, const char* vertexSource, const char* fragmentSource) {
    program_ = link(&log, name, vertexSource, fragmentSource);
    return program_ != 0;
}

void ShaderProgram::use() const { glUseProgram(program_); }

// Gives -1 for a name that is not an active uniform, which the glUniform calls silently ignore.
int ShaderProgram::uniform(const char* name) const { return glGetUniformLocation(program_, name); }

}  // namespace mp
