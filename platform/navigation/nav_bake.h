#pragma once
// Bakes a walk mesh from triangles: Recast voxelises the geometry tile by tile, keeps the floor a
// standing agent fits on, and Detour packs each tile's polygons. Used by tools/navbake at build
// time and by tests and benchmarks that need a mesh of their own.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/navigation/nav_mesh_data.h"

namespace bl::nav {

// Tuned for people walking in a city: half-metre agents, kerb-high steps.
struct BakeSettings {
  float cell_size = 0.25f;          // voxel width, metres
  float cell_height = 0.1f;         // voxel height, metres (walkers stand at most this high above the floor)
  float agent_height = 2.0f;        // clearance a walker needs
  float agent_radius = 0.5f;        // the floor is shrunk by this much along walls and edges
  float agent_max_climb = 0.4f;     // highest step walked up
  float agent_max_slope = 45.0f;    // degrees
  int tile_cells = 128;             // tile width in voxels
  float region_min_size = 4.0f;     // smaller islands (in voxels, squared side) are dropped
  float region_merge_size = 20.0f;
  float edge_max_length = 12.0f;    // metres
  float edge_max_error = 1.3f;      // voxels
  float detail_sample_distance = 6.0f;   // voxels
  float detail_sample_max_error = 1.0f;  // voxels
  bool monotone_regions = false;    // faster partitioning with longer, thinner polygons
};

// Triangle soup with one walkability class per triangle.
class BakeGeometry {
 public:
  // A box (an axis-aligned `size` around `center` in the object's space, placed by `world`).
  // Walkable boxes give floor wherever their faces are flat enough; obstacle boxes only block.
  void add_box(const glm::mat4& world, glm::vec3 center, glm::vec3 size, bool walkable);
  void add_triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, bool walkable);
  bool empty() const { return tris_.empty(); }
  size_t triangle_count() const { return tris_.size() / 3; }

  const std::vector<float>& vertices() const { return verts_; }
  const std::vector<int>& triangles() const { return tris_; }
  const std::vector<unsigned char>& walkable() const { return walkable_; }
  glm::vec3 bounds_min() const { return min_; }
  glm::vec3 bounds_max() const { return max_; }

 private:
  std::vector<float> verts_;
  std::vector<int> tris_;
  std::vector<unsigned char> walkable_;
  glm::vec3 min_{1e30f}, max_{-1e30f};
};

// Bakes the geometry into `out`. Every polygon gets area 0 and the flag 1, the walkable bit the
// queries' area mask 1 selects. Returns an error text or empty; an empty mesh (no floor at all)
// is an error too, since a scene that asks for a walk mesh means to walk on it.
std::string bake(const BakeGeometry& geometry, const BakeSettings& settings, NavMeshData& out);

}  // namespace bl::nav
