/*
 * Groups static items by material, shadow setting and ground cell, and hashes the static items so
 * a caller can tell when the merged meshes are stale. The hash is chained, so a changed order of
 * items changes it too.
 */
#include "render/scene/static_batches.h"

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace bl::render {
namespace {

void mix(uint64_t& h, const void* data, size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;  // FNV-1a
  }
}

}  // namespace

uint64_t static_signature(const std::vector<DrawItem>& items) {
  uint64_t h = 1469598103934665603ull;
  for (const DrawItem& d : items) {
    if (!d.is_static) continue;
    mix(h, &d.source, sizeof d.source);
    mix(h, d.mesh.data(), d.mesh.size());
    mix(h, d.material.data(), d.material.size() + 1);
    mix(h, &d.model[0][0], sizeof d.model);
    mix(h, &d.color[0], sizeof d.color);
    mix(h, &d.cast_shadows, sizeof d.cast_shadows);
    // Hashed because it decides whether the item is batched at all.
    mix(h, &d.draw_distance, sizeof d.draw_distance);
  }
  return h;
}

std::vector<StaticBatch> build_static_batches(const std::vector<DrawItem>& items, const MeshLookup& meshes,
                                              float cell_size) {
  using Key = std::tuple<std::string, bool, int, int>;
  std::map<Key, StaticBatch> batches;
  for (const DrawItem& d : items) {
    if (!batched(d)) continue;
    glm::vec3 at(d.model[3]);
    // Floor, not truncation: with cells of 10, x = -0.5 falls in cell -1, while truncating would
    // join it to cell 0.
    int cx = int(std::floor(at.x / cell_size)), cz = int(std::floor(at.z / cell_size));
    StaticBatch& b = batches[Key{d.material, d.cast_shadows, cx, cz}];
    b.material = d.material;
    b.cast_shadows = d.cast_shadows;
    b.cell_x = cx;
    b.cell_z = cz;
    // The lookup's result is dereferenced directly, so it must return a mesh for every batched
    // name.
    b.mesh.append(*meshes(d.mesh), d.model, d.color);
    ++b.sources;
  }
  std::vector<StaticBatch> out;
  out.reserve(batches.size());
  for (auto& [key, b] : batches) {
    // Bounds come from the merged vertices, not the cell, since an item is placed by its origin
    // and may reach past the cell's edge.
    b.mesh.bounds(b.lo, b.hi);
    out.push_back(std::move(b));
  }
  return out;
}

}  // namespace bl::render
