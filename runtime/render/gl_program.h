/*
 * Owns one GL program object, from building it to deleting it. Call use() before set(): glUniform
 * writes into whichever program is current, not the one whose location was looked up.
 */
#pragma once
// A linked shader program with its uniform locations looked up by name once.

#include <string>
#include <unordered_map>

#include "platform/math.h"
#include "platform/matrix.h"
#include "runtime/render/gl.h"

namespace pf {

class GlProgram {
public:
    // Holds no program, so valid() is false although error() is empty.
    GlProgram() = default;
    GlProgram(const char* vertex_source, const char* fragment_source);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool valid() const { return id_ != 0; }
    const std::string& error() const { return error_; }
    void use() const { glUseProgram(id_); }
    GLint location(const char* name);
    void set(const char* name, const Mat4& m) { glUniformMatrix4fv(location(name), 1, GL_FALSE, m.m); }
    void set(const char* name, Color c) { glUniform4f(location(name), c.r, c.g, c.b, c.a); }
    void set(const char* name, Vec3 v) { glUniform3f(location(name), v.x, v.y, v.z); }
    void set(const char* name, float a, float b, float c, float d) {
        glUniform4f(location(name), a, b, c, d);
    }
    void set(const char* name, float v) { glUniform1f(location(name), v); }
    // The argument's type picks the GL call: set(name, 1) lands here, set(name, 1.0f) in the
    // overload above, and GL rejects an integer for a float uniform.
    void set(const char* name, int v) { glUniform1i(location(name), v); }

private:
    GLuint id_ = 0;
    std::string error_;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace pf
