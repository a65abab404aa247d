/*
 * Works on bounds alone: one test cuts by distance, the other sorts boxes and returns indices, so
 * the caller's list stays as it is.
 */
#include "render/scene/draw_order.h"

#include <algorithm>
#include <numeric>

namespace bl::render {

bool beyond_draw_distance(glm::vec3 eye, glm::vec3 centre, float radius, float draw_distance) {
  return draw_distance > 0.0f && glm::length(centre - eye) - radius > draw_distance;
}

std::vector<size_t> opaque_order(const std::vector<OrderedBox>& boxes, glm::vec3 eye) {
  struct Key {
    bool flat;
    float value;  // standing: the distance to the box; flat: minus its top
  };
  std::vector<Key> keys;
  keys.reserve(boxes.size());
  for (const OrderedBox& b : boxes) {
    const float height = b.hi.y - b.lo.y, length = std::max(b.hi.x - b.lo.x, b.hi.z - b.lo.z);
    // A slab 100 long and 0.8 tall passes, its limit being max(0.3, 1.0); with its top above the
    // eye it counts as standing.
    if (height <= std::max(kFlatHeight, kFlatShare * length) && b.hi.y <= eye.y) {
      keys.push_back({true, -b.hi.y});
    } else {
      // An eye inside the box clamps to itself, which gives distance 0 and puts the box among the
      // first.
      glm::vec3 nearest = glm::clamp(eye, b.lo, b.hi);
      keys.push_back({false, glm::length(nearest - eye)});
    }
  }
  std::vector<size_t> order(boxes.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (keys[a].flat != keys[b].flat) return !keys[a].flat;
    return keys[a].value < keys[b].value;
  });
  return order;
}

}  // namespace bl::render
