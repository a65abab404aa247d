#pragma once
// A flat grid over the entry waypoints (cells on the ground plane), so that linking a path's end
// looks at the handful of entries near it instead of every entry of the scene.
#include <glm/glm.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/runtime/handle.h"

namespace bl {

class EntryGrid {
 public:
  // Files every node under the cell of its current position. Empty references and positions
  // that are not finite are left out: no distance test can accept them.
  void build(const std::vector<ObjectRef>& nodes);
  // Appends, in ascending order, the indices of every node that may lie within `radius` of
  // `p`. The caller still measures the true distance.
  void near(glm::vec3 p, float radius, std::vector<uint32_t>& out) const;
  size_t size() const { return filed_; }

  // Wider than the farthest link (35) by a margin, so float rounding never hides an entry.
  static constexpr float kCell = 36.0f;

 private:
  static uint64_t key(int64_t cx, int64_t cz);
  static int64_t cell_of(float v);

  std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
  size_t filed_ = 0;
};

}  // namespace bl
