#pragma once
// Shader programs. Sources are written once in the common subset of GLSL 3.30 core and GLSL ES
// 3.00; the prelude picks the dialect, so the same files serve the desktop and a phone.
#include <glm/glm.hpp>

#include <map>
#include <string>

#include "render/gfx/gl.h"

namespace bl::render {

enum class GlslDialect { desktop_330, es_300 };
// What the context in use compiles: WebGL 2 speaks GLSL ES 3.00 only.
#ifdef __EMSCRIPTEN__
constexpr GlslDialect kContextDialect = GlslDialect::es_300;
#else
constexpr GlslDialect kContextDialect = GlslDialect::desktop_330;
#endif

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links; returns an error text naming the program and the stage, or empty.
  // `defines` (#define lines) go right after the prelude, to pick a variant of one source.
  std::string build(const std::string& name, const char* vertex_body, const char* fragment_body,
                    GlslDialect dialect = kContextDialect, const std::string& defines = {});
  bool valid() const { return program_ != 0; }
  void use() const { glUseProgram(program_); }

  GLint location(const char* uniform);
  void set(const char* u, int v) { glUniform1i(location(u), v); }
  void set(const char* u, float v) { glUniform1f(location(u), v); }
  void set(const char* u, const glm::vec2& v) { glUniform2fv(location(u), 1, &v.x); }
  void set(const char* u, const glm::vec3& v) { glUniform3fv(location(u), 1, &v.x); }
  void set(const char* u, const glm::vec4& v) { glUniform4fv(location(u), 1, &v.x); }
  void set(const char* u, const glm::mat4& m) { glUniformMatrix4fv(location(u), 1, GL_FALSE, &m[0][0]); }
  void set_array(const char* u, const glm::vec4* v, int n) { glUniform4fv(location(u), n, &v[0].x); }

 private:
  GLuint program_ = 0;
  std::map<std::string, GLint> locations_;
};

}  // namespace bl::render
