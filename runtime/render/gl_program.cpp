/*
 * Compiles a vertex and a fragment shader, links them into a program, and collects the compiler's
 * or linker's log as text when a step fails.
 */
#include "runtime/render/gl_program.h"

#include <vector>

namespace pf {

namespace {
// Returns 0 on failure and appends the log to `error` instead of replacing it, so one string can
// hold the logs of both shaders.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    std::vector<char> log(4096);
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    error += log.data();
    glDeleteShader(shader);
    return 0;
}
}  // namespace

GlProgram::GlProgram(const char* vertex_source, const char* fragment_source) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, error_);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source, error_);
    if (vs && fs) {
        id_ = glCreateProgram();
        glAttachShader(id_, vs);
        glAttachShader(id_, fs);
        glLinkProgram(id_);
        GLint ok = 0;
        glGetProgramiv(id_, GL_LINK_STATUS, &ok);
        if (!ok) {
            std::vector<char> log(4096);
            glGetProgramInfoLog(id_, GLsizei(log.size()), nullptr, log.data());
            error_ += log.data();
            glDeleteProgram(id_);
            id_ = 0;
        }
    }
    // The shaders can go whether or not linking worked: GL keeps an attached shader alive until
    // its program is deleted.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GLint GlProgram::location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    // A name the program lacks gives -1, which is remembered too; glUniform calls ignore location
    // -1.
    return locations_[name] = glGetUniformLocation(id_, name);
}

}  // namespace pf
