/*
 * Turns two GLSL sources into one linked GL program and answers uniform lookups from a cache. The
 * constructor puts the dialect's header before each source, compiles both stages and links them; a
 * failed step deletes the GL objects made so far and throws with the driver's log. Apart from
 * WithVersion everything here calls GL, so the context must be current, for the destructor too.
 */
#include "platform/render/ShaderProgram.h"

#include <stdexcept>
#include <vector>

namespace platform {

namespace {

GLuint Compile(GLenum stage, const std::string& source, std::string_view name) {
    const GLuint shader = gl::CreateShader(stage);
    const char* text = source.c_str();
    gl::ShaderSource(shader, 1, &text, nullptr);
    gl::CompileShader(shader);
    GLint compiled = 0;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_FALSE) {
        GLint length = 0;
        gl::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The length can be 0 when there is no log; one zero byte keeps data() a valid C string.
        std::vector<char> log(std::size_t(std::max(length, 1)), '\0');
        gl::GetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        gl::DeleteShader(shader);
        throw std::runtime_error(std::string(name) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                 " shader does not compile: " + log.data());
    }
    return shader;
}

}  // namespace

std::string ShaderProgram::WithVersion(ShaderDialect dialect, std::string_view source) {
    // GLSL wants the version line ahead of all other code, so a source must not bring its own. ES
    // fragment shaders have no default float precision, hence the extra lines.
    std::string result =
        dialect == ShaderDialect::Es300
            ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n"
            : "#version 330 core\n";
    result += source;
    return result;
}

ShaderProgram::ShaderProgram(ShaderDialect dialect, std::string_view name, std::string_view vertexSource,
                             std::string_view fragmentSource) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, WithVersion(dialect, vertexSource), name);
    GLuint fragment = 0;
    try {
        fragment = Compile(GL_FRAGMENT_SHADER, WithVersion(dialect, fragmentSource), name);
    } catch (...) {
        // The destructor does not run for a half-built object, so the vertex shader has to be
        // deleted here.
        gl::DeleteShader(vertex);
        throw;
    }
    _program = gl::CreateProgram();
    gl::AttachShader(_program, vertex);
    gl::AttachShader(_program, fragment);
    gl::LinkProgram(_program);
    // Still attached, the shaders are only marked for deletion and go away with the program.
    gl::DeleteShader(vertex);
    gl::DeleteShader(fragment);
    GLint linked = 0;
    gl::GetProgramiv(_program, GL_LINK_STATUS, &linked);
    if (linked == GL_FALSE) {
        GLint length = 0;
        gl::GetProgramiv(_program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(std::size_t(std::max(length, 1)), '\0');
        gl::GetProgramInfoLog(_program, GLsizei(log.size()), nullptr, log.data());
        gl::DeleteProgram(_program);
        throw std::runtime_error(std::string(name) + " shader program does not link: " + log.data());
    }
}

ShaderProgram::~ShaderProgram() {
    if (_program != 0) {
        gl::DeleteProgram(_program);
    }
}

void ShaderProgram::Use() const { gl::UseProgram(_program); }

// The program is linked once, so a cached location stays right. A -1 is cached too, so GL is asked
// about a missing name only once.
GLint ShaderProgram::Uniform(const std::string& name) const {
    const auto found = _uniforms.find(name);
    if (found != _uniforms.end()) {
        return found->second;
    }
    const GLint location = gl::GetUniformLocation(_program, name.c_str());
    _uniforms.emplace(name, location);
    return location;
}

}  // namespace platform
