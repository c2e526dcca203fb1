#pragma once
// One linked GLSL program; compile and link errors are logged with the program's name.
#include <string>

namespace mp {

class Log;

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool build(Log& log, const std::string& name, const char* vertexSource, const char* fragmentSource);
    // A linked program for these sources, the caller's to delete; 0 when it does not build (logged when
    // `log` is given). Taken from the kept programs when there; else compiled, apart from the current
    // context when the result can be kept (see ProgramBinaryCache::apart), and kept.
    static unsigned link(Log* log, const std::string& name, const char* vertexSource, const char* fragmentSource);
    bool ok() const { return program_ != 0; }
    void use() const;
    int uniform(const char* name) const;
    unsigned id() const { return program_; }

private:
    unsigned program_ = 0;
};

}  // namespace mp
