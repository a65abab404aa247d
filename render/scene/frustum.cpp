/*
 * Takes six planes from the matrix and rejects a volume once it lies wholly outside one of them; a
 * volume near a corner may pass though it is outside.
 */
#include "render/scene/frustum.h"

namespace bl::render {

Frustum Frustum::from(const glm::mat4& m) {
  Frustum f;
  glm::vec4 row[4];
  // glm stores columns, so row i is gathered across them.
  for (int i = 0; i < 4; ++i) row[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
  f.planes[0] = row[3] + row[0];
  f.planes[1] = row[3] - row[0];
  f.planes[2] = row[3] + row[1];
  f.planes[3] = row[3] - row[1];
  f.planes[4] = row[3] + row[2];
  f.planes[5] = row[3] - row[2];
  // Unit normals make the plane distance comparable with a sphere's radius.
  for (glm::vec4& p : f.planes) p /= glm::length(glm::vec3(p));
  return f;
}

bool Frustum::sphere_visible(glm::vec3 c, float r) const {
  for (const glm::vec4& p : planes)
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  return true;
}

bool Frustum::box_visible(glm::vec3 lo, glm::vec3 hi) const {
  for (const glm::vec4& p : planes) {
    // The corner furthest along the plane's normal.
    glm::vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
    if (glm::dot(glm::vec3(p), far) + p.w < 0) return false;
  }
  return true;
}

}  // namespace bl::render
