#pragma once
// The city traffic's index of what its cars keep their gap to, and the ray test their sweeps use
// against it.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/physics/components.h"

namespace bl {

// What a car's sweep could meet, filed in square cells by where the physics world has it: the
// traffic's index of the solids on its sensor layers. The world does not move during the cars'
// fixed updates (it takes their new poses when it steps), so one filing serves every car of a
// fixed step, and a ray is tested against the few boxes near it instead of the whole world.
class SolidGrid {
 public:
  static constexpr float kCell = 32.0f;

  // Files every solid on those layers afresh.
  void file(uint32_t layer_mask);
  bool valid_for(uint32_t layer_mask) const { return valid_ && mask_ == layer_mask; }
  void invalidate() { valid_ = false; }

  // The boxes but `self`'s that could hold a point within `reach` of the segment from a to b.
  template <typename Visit>
  void near(const SceneObject* self, glm::vec3 a, glm::vec3 b, float reach, Visit visit) const {
    const float r = reach + max_radius_;
    const int x0 = cell_of(std::min(a.x, b.x) - r), x1 = cell_of(std::max(a.x, b.x) + r);
    const int z0 = cell_of(std::min(a.z, b.z) - r), z1 = cell_of(std::max(a.z, b.z) + r);
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z) {
        auto it = cells_.find(key_of(x, z));
        if (it == cells_.end()) continue;
        for (const physics::SolidBox& box : it->second) {
          if (box.object == self) continue;
          const float t = len2 > 0.0f ? std::clamp(glm::dot(box.centre - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
          if (glm::distance(a + ab * t, box.centre) <= reach + glm::length(box.half_size)) visit(box);
        }
      }
  }

 private:
  static int cell_of(float v) { return int(std::floor(v / kCell)); }
  static uint64_t key_of(int x, int z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }
  std::unordered_map<uint64_t, std::vector<physics::SolidBox>> cells_;
  float max_radius_ = 0.0f;
  uint32_t mask_ = 0;
  bool valid_ = false;
};

// Where a ray from `from` along the unit `dir` first meets the box, within `length` (0 when it
// starts inside); -1 when it does not. Whether it meets the box a little grown says whether the
// physics world's line-cast could hit the body.
float ray_meets_box(glm::vec3 from, glm::vec3 dir, float length, const physics::SolidBox& box);

}  // namespace bl
