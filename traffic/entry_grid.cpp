#include "traffic/entry_grid.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/scene_object.h"

namespace bl {

uint64_t EntryGrid::key(int64_t cx, int64_t cz) {
  return (uint64_t(uint32_t(int32_t(cx))) << 32) | uint64_t(uint32_t(int32_t(cz)));
}

int64_t EntryGrid::cell_of(float v) {
  // Clamped so that a far-flung node cannot overflow the cell index; such nodes share edge cells.
  double c = std::floor(double(v) / double(kCell));
  return int64_t(std::clamp(c, -1.0e9, 1.0e9));
}

void EntryGrid::build(const std::vector<ObjectRef>& nodes) {
  cells_.clear();
  filed_ = 0;
  for (uint32_t i = 0; i < nodes.size(); ++i) {
    SceneObject* node = nodes[i].get();
    if (!node) continue;
    glm::vec3 p = node->position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    cells_[key(cell_of(p.x), cell_of(p.z))].push_back(i);  // i rises, so each cell stays sorted
    ++filed_;
  }
}

void EntryGrid::near(glm::vec3 p, float radius, std::vector<uint32_t>& out) const {
  if (!std::isfinite(p.x) || !std::isfinite(p.z)) return;
  size_t first = out.size();
  int64_t x0 = cell_of(p.x - radius), x1 = cell_of(p.x + radius);
  int64_t z0 = cell_of(p.z - radius), z1 = cell_of(p.z + radius);
  for (int64_t cx = x0; cx <= x1; ++cx)
    for (int64_t cz = z0; cz <= z1; ++cz) {
      auto it = cells_.find(key(cx, cz));
      if (it != cells_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    }
  // Cells hold disjoint sets, so sorting restores the scene order without duplicates.
  std::sort(out.begin() + long(first), out.end());
}

}  // namespace bl
