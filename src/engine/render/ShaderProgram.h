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
    bool ok() const { return program_ != 0; }
    void use() const;
    int uniform(const char* name) const;
    unsigned id() const { return program_; }

private:
    unsigned program_ = 0;
};

}  // namespace mp
