#pragma once
// A loaded walk mesh and its queries: the nearest navigable point to a place, and walking
// along the surface from one point toward another without leaving the mesh.
// Detour stays behind this header; components use it through plain vectors.
#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/navigation/nav_mesh_data.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace bl {
class NavWorld;
}
namespace bl::nav {

// Area mask bit 0: every baked polygon carries it (the "walkable" area).
inline constexpr int kWalkableAreaMask = 1;

// A point on the mesh and the polygon it lies in (0: not on the mesh).
struct SurfacePoint {
  glm::vec3 position{0.0f};
  uint64_t polygon = 0;
  explicit operator bool() const { return polygon != 0; }
};

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Builds a mesh from baked data; null with `error` set when Detour refuses a tile.
  static std::unique_ptr<NavMesh> create(const NavMeshData& data, std::string& error);
  // Loads a .nav file written by the bake tool.
  static std::unique_ptr<NavMesh> load(const std::filesystem::path& file, std::string& error);

  // The navigable point nearest to `p` within `max_distance` (a sphere), on polygons whose
  // flags meet `area_mask`. Returns false, leaving `hit` alone, when there is none.
  bool nearest_point(glm::vec3 p, float max_distance, int area_mask, glm::vec3& hit) const;
  // The polygon under or near `p`, searched within a box of these half extents.
  SurfacePoint locate(glm::vec3 p, glm::vec3 half_extents) const;
  // Walks from `from` straight toward `to`, sliding along the mesh's edges, and returns where the
  // walk ends, at the mesh's height there. `from` must have been located.
  SurfacePoint move_along(const SurfacePoint& from, glm::vec3 to) const;

  int tile_count() const;
  int polygon_count() const;

  dtNavMesh* native() const { return mesh_; }
  dtNavMeshQuery* query() const { return query_; }
  const dtQueryFilter& walk_filter() const { return *filter_; }

 private:
  NavMesh();
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
#ifdef __EMSCRIPTEN__
  int web_ = 0;  // the mesh in the browser's navigation module (platform/navigation/web/)
  friend class bl::NavWorld;
#endif
};

}  // namespace bl::nav
