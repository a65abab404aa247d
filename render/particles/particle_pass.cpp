/*
 * Draws a particle field's sprites as glowing quads in one instanced call. init() has to succeed
 * before draw() shows anything: it builds the program and records in the vertex array how a
 * ParticleSprite feeds the shader's inputs. Each draw() refills sprites_ from the field, copies
 * them to the instance buffer and lets the vertex shader spread each one into four corners,
 * stretched along its trail when that is longer than half its size.
 */
#include "render/particles/particle_pass.h"

#include <cstddef>

namespace bl::render {

namespace {

// Per instance: the sprite as ParticleField::sprites gives it. The quad's corner comes from the
// vertex's number, so there is no vertex buffer but the instances'.
const char* const kVertex = R"(
layout(location = 0) in vec3 i_position;
layout(location = 1) in vec3 i_trail;
layout(location = 2) in vec4 i_color;
layout(location = 3) in float i_size;
uniform mat4 u_view_proj;
uniform vec3 u_eye;
out vec2 v_quad;
out vec4 v_color;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  vec3 to_eye = normalize(u_eye - i_position);
  float half_size = i_size * 0.5;
  vec3 along, across;
  float trail = length(i_trail);
  if (trail > half_size) {
    // A streak: from a little ahead of the head back along the trail, as wide as the spark.
    vec3 dir = i_trail / trail;
    vec3 side = cross(dir, to_eye);
    across = (length(side) > 1e-4 ? normalize(side) : vec3(0.0, 1.0, 0.0)) * half_size;
    along = dir * (trail + half_size) * 0.5;
  } else {
    vec3 right = normalize(cross(vec3(0.0, 1.0, 0.0), to_eye) + vec3(1e-4, 0.0, 0.0));
    across = right * half_size;
    along = normalize(cross(to_eye, right)) * half_size;
  }
  vec3 middle = i_position + (trail > half_size ? i_trail * 0.5 : vec3(0.0));
  gl_Position = u_view_proj * vec4(middle + along * corner.y + across * corner.x, 1.0);
  v_quad = corner;
  v_color = i_color;
}
)";

// r is the squared distance from the quad's middle, so halfway out r is 0.25 and the glow 0.75 *
// 0.75 = 0.5625. Alpha is multiplied in here because the additive blend ignores the output's
// alpha.
const char* const kFragment = R"(
in vec2 v_quad;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
  float r = dot(v_quad, v_quad);
  if (r >= 1.0) discard;
  float glow = (1.0 - r) * (1.0 - r);
  o_color = vec4(v_color.rgb * v_color.a * glow, 1.0);
}
)";

}  // namespace

ParticlePass::~ParticlePass() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
}

std::string ParticlePass::init() {
  if (std::string e = program_.build("particles", kVertex, kFragment); !e.empty()) return e;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(ParticleSprite);
  // glVertexAttribPointer captures the buffer bound at that moment, so vbo_ must be bound first.
  // Divisor 1 steps once per sprite, so its four corners read the same values.
  const auto attribute = [&](GLuint at, GLint n, size_t offset) {
    glEnableVertexAttribArray(at);
    glVertexAttribPointer(at, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    glVertexAttribDivisor(at, 1);
  };
  attribute(0, 3, offsetof(ParticleSprite, position));
  attribute(1, 3, offsetof(ParticleSprite, trail));
  attribute(2, 4, offsetof(ParticleSprite, color));
  attribute(3, 1, offsetof(ParticleSprite, size));
  glBindVertexArray(0);
  return {};
}

std::string ParticlePass::check_es() {
  // A temporary program takes the ES build, leaving program_ as it was.
  ShaderProgram p;
  return p.build("particles", kVertex, kFragment, GlslDialect::es_300);
}

int ParticlePass::draw(const ParticleField& field, double now, const glm::mat4& view_proj, glm::vec3 eye) {
  field.sprites(now, sprites_);
  if (sprites_.empty() || !program_.valid()) return 0;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const size_t bytes = sprites_.size() * sizeof(ParticleSprite);
  // Capacity is in bytes and never shrinks: needing 100 sprites reserves 200. The buffer keeps its
  // name, so the vertex array stays valid.
  if (bytes > capacity_) {
    capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), sprites_.data());
  program_.use();
  program_.set("u_view_proj", view_proj);
  program_.set("u_eye", eye);
  // Added light: sparks brighten what is behind them and need no sorting; the world's depth hides
  // them behind walls, and they write none themselves.
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(vao_);
  // Vertex numbers 0 to 3 become corners (-1,-1), (1,-1), (-1,1), (1,1), the order a strip needs.
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(sprites_.size()));
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  // Depth clears obey this mask too, so it must be back on before the next one.
  glDepthMask(GL_TRUE);
  return int(sprites_.size());
}

}  // namespace bl::render
