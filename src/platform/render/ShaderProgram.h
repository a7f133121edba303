#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/GlFunctions.h"

namespace platform {

enum class ShaderDialect {
    DesktopCore330,  // "#version 330 core"
    Es300,           // "#version 300 es" with high precision defaults
};

// A linked vertex + fragment program. Sources are written without a version line; the line of
// the context's dialect is put in front, so one source serves desktop GL and GL ES.
class ShaderProgram {
public:
    // Throws std::runtime_error with the compiler's or linker's log, naming the program.
    ShaderProgram(ShaderDialect dialect, std::string_view name, std::string_view vertexSource,
                  std::string_view fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    static std::string WithVersion(ShaderDialect dialect, std::string_view source);

    void Use() const;
    // Location of a uniform, -1 when the program has none of that name (GL then ignores the set).
    GLint Uniform(const std::string& name) const;

private:
    GLuint _program = 0;
    mutable std::unordered_map<std::string, GLint> _uniforms;
};

}  // namespace platform
