#include "render/scene/view_probe.h"

namespace bl::render {

float on_screen_fraction(const View& view, float aspect, glm::vec3 lo, glm::vec3 hi) {
  // The box is sampled on a regular grid of points at the centres of equal cells, so a box half
  // out of the picture reads 0.5 whatever its orientation to the camera.
  constexpr int kCells = 8;
  const glm::mat4 view_proj = view.projection(aspect) * view.view_matrix();
  int inside = 0;
  for (int i = 0; i < kCells; ++i)
    for (int j = 0; j < kCells; ++j)
      for (int k = 0; k < kCells; ++k) {
        glm::vec3 t = (glm::vec3(i, j, k) + 0.5f) / float(kCells);
        glm::vec4 c = view_proj * glm::vec4(glm::mix(lo, hi, t), 1.0f);
        if (c.w > 0.0f && std::abs(c.x) <= c.w && std::abs(c.y) <= c.w && std::abs(c.z) <= c.w) ++inside;
      }
  return float(inside) / float(kCells * kCells * kCells);
}

}  // namespace bl::render
