/*
 * Turns GLSL bodies into a linked program and caches where its uniforms live. The build puts the
 * dialect's prelude first, then the variant's defines, then the body, and replaces the program
 * held so far only after linking succeeds. The setters look a location up by name and write to
 * whichever program is current, so use() has to come before them.
 */
#include "render/gfx/shader.h"

#include <vector>

namespace bl::render {
namespace {

// GLSL wants #version ahead of everything else, so this text must stay in front. ES also has no
// default precision for floats in fragment shaders or for sampler2DShadow, hence the extra lines.
const char* prelude(GlslDialect d) {
  if (d == GlslDialect::es_300)
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
  return "#version 330 core\n";
}

std::string compile(GLenum stage, const std::string& source, GLuint& out) {
  out = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(out, 1, &text, nullptr);
  glCompileShader(out);
  GLint ok = 0;
  glGetShaderiv(out, GL_COMPILE_STATUS, &ok);
  if (ok) return {};
  GLint length = 0;
  glGetShaderiv(out, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(size_t(std::max(length, 1)));
  glGetShaderInfoLog(out, GLsizei(log.size()), nullptr, log.data());
  glDeleteShader(out);
  out = 0;
  return std::string(log.data());
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

std::string ShaderProgram::build(const std::string& name, const char* vertex_body, const char* fragment_body,
                                 GlslDialect dialect, const std::string& defines) {
  const char* dialect_name = dialect == GlslDialect::es_300 ? "GLSL ES 3.00" : "GLSL 3.30";
  GLuint vs = 0, fs = 0;
  if (std::string e = compile(GL_VERTEX_SHADER, std::string(prelude(dialect)) + defines + vertex_body, vs); !e.empty())
    return "shader '" + name + "' (" + dialect_name + ", vertex): " + e;
  if (std::string e = compile(GL_FRAGMENT_SHADER, std::string(prelude(dialect)) + defines + fragment_body, fs); !e.empty()) {
    // The vertex stage has compiled by now and no program owns it yet.
    glDeleteShader(vs);
    return "shader '" + name + "' (" + dialect_name + ", fragment): " + e;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    glDeleteProgram(p);
    return "shader '" + name + "' (" + dialect_name + ", link): " + log;
  }
  if (program_) glDeleteProgram(program_);
  program_ = p;
  // Locations belong to one linked program, so old ones could point at the wrong uniform.
  locations_.clear();
  return {};
}

GLint ShaderProgram::location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  GLint l = glGetUniformLocation(program_, uniform);
  // A name the program lacks is cached too, as -1, which glUniform calls ignore; a variant without
  // some uniform can be set like the others.
  locations_[uniform] = l;
  return l;
}

}  // namespace bl::render
