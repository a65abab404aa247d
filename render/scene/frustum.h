#pragma once
// View-frustum tests for culling: planes from a view-projection matrix (OpenGL clip space).
#include <glm/glm.hpp>

namespace bl::render {

struct Frustum {
  glm::vec4 planes[6];  // inward normals: a point p is inside when dot(n, p) + d >= 0 for all

  static Frustum from(const glm::mat4& view_proj);
  bool sphere_visible(glm::vec3 center, float radius) const;
  bool box_visible(glm::vec3 lo, glm::vec3 hi) const;
};

}  // namespace bl::render
