/*
 * Files solids by the ground cell of their centre, and clips a ray against one rotated box, axis
 * by axis.
 */
#include "traffic/solid_grid.h"

namespace bl {

void SolidGrid::file(uint32_t layer_mask) {
  for (auto& [key, list] : cells_) list.clear();
  max_radius_ = 0.0f;
  physics::for_each_solid(layer_mask, [&](const physics::SolidBox& box) {
    cells_[key_of(cell_of(box.centre.x), cell_of(box.centre.z))].push_back(box);
    // A box is filed under its centre's cell alone, so near() widens its search by this largest
    // half-diagonal.
    max_radius_ = std::max(max_radius_, glm::length(box.half_size));
  });
  mask_ = layer_mask;
  valid_ = true;
}

float ray_meets_box(glm::vec3 from, glm::vec3 dir, float length, const physics::SolidBox& box) {
  const glm::quat to_box = glm::conjugate(box.rotation);
  const glm::vec3 o = to_box * (from - box.centre), d = to_box * dir;
  float enter = 0.0f, leave = length;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-8f) {
      if (std::abs(o[i]) > box.half_size[i]) return -1.0f;
      continue;
    }
    // With o = -5, d = 1 and half size 2, the ray is between these faces from 3 to 7.
    float a = (-box.half_size[i] - o[i]) / d[i], b = (box.half_size[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    leave = std::min(leave, b);
    if (enter > leave) return -1.0f;
  }
  return enter;
}

}  // namespace bl
