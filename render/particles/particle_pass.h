#pragma once
// Sparks and dust (platform/graphics/particles.h) on screen: every live particle as a quad facing
// the camera, stretched along its motion when it leaves a trail, softly round, added to the
// picture over everything else in one instanced draw call.
#include <vector>

#include <glm/glm.hpp>

#include "platform/graphics/particles.h"
#include "render/gfx/gl.h"
#include "render/gfx/shader.h"

namespace bl::render {

struct View;

class ParticlePass {
 public:
  ParticlePass() = default;
  ~ParticlePass();
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;

  // Compiles the shader; an error text or empty. Needs a current GL context.
  std::string init();
  // The same shader as GLSL ES 3.00, for the check that every shader builds for the browser.
  static std::string check_es();
  // Draws the particles alive at game time `now`; returns how many it drew (no draw call for none).
  int draw(const ParticleField& field, double now, const glm::mat4& view_proj, glm::vec3 eye);

 private:
  ShaderProgram program_;
  GLuint vao_ = 0, vbo_ = 0;
  size_t capacity_ = 0;
  std::vector<ParticleSprite> sprites_;
};

}  // namespace bl::render
