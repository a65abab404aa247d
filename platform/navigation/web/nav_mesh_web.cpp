// NavMesh on the web: the same baked tiles and the same Detour queries as the native build, run by
// the npm registry's WebAssembly build of Detour (see detour_web.h).
#include <string>

#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_tile_layout.h"
#include "platform/navigation/web/detour_web.h"

// The filter lives in the navigation module; this build has no Detour of its own to define it.
class dtQueryFilter {};

namespace bl::nav {
namespace {
// Search nodes of the query: enough for the longest walk across a large level.
constexpr int kQueryNodes = 4096;
}

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() { bl_nav_mesh_destroy(web_); }

std::unique_ptr<NavMesh> NavMesh::create(const NavMeshData& data, std::string& error) {
  std::unique_ptr<NavMesh> m(new NavMesh());
  m->web_ = bl_nav_mesh_create(&data.origin.x, data.tile_width, data.tile_depth, data.max_tiles, data.max_polys,
                               kQueryNodes);
  if (!m->web_) return error = "the walk mesh's tile grid is not valid", nullptr;
  for (size_t i = 0; i < data.tiles.size(); ++i) {
    const auto& tile = data.tiles[i];
    if (!tile_is_consistent(tile) || !bl_nav_mesh_add_tile(m->web_, tile.data(), int(tile.size())))
      return error = "tile " + std::to_string(i) + " of the walk mesh is damaged", nullptr;
  }
  if (!bl_nav_mesh_finish(m->web_)) return error = "the walk mesh query failed", nullptr;
  return m;
}

std::unique_ptr<NavMesh> NavMesh::load(const std::filesystem::path& file, std::string& error) {
  auto data = read_nav_file(file, error);
  if (!data) return nullptr;
  auto mesh = create(*data, error);
  if (!mesh) error = file.string() + ": " + error;
  return mesh;
}

bool NavMesh::nearest_point(glm::vec3 p, float max_distance, int area_mask, glm::vec3& hit) const {
  if (!(max_distance >= 0)) return false;
  const glm::vec3 half(max_distance);
  glm::vec3 found;
  if (!bl_nav_find_nearest(web_, &p.x, &half.x, area_mask, &found.x)) return false;
  // The search covers a box; the answer is within a sphere of that radius.
  if (glm::length(found - p) > max_distance) return false;
  hit = found;
  return true;
}

SurfacePoint NavMesh::locate(glm::vec3 p, glm::vec3 half_extents) const {
  glm::vec3 nearest;
  const uint32_t ref = bl_nav_find_nearest(web_, &p.x, &half_extents.x, kWalkableAreaMask, &nearest.x);
  if (!ref) return {};
  return {nearest, ref};
}

SurfacePoint NavMesh::move_along(const SurfacePoint& from, glm::vec3 to) const {
  if (!from) return from;
  constexpr int kMaxVisited = 16;
  glm::vec3 end;
  const uint32_t ref = bl_nav_move_along(web_, uint32_t(from.polygon), &from.position.x, &to.x, kMaxVisited, &end.x);
  if (!ref) return from;
  return {end, ref};
}

int NavMesh::tile_count() const { return bl_nav_mesh_count(web_, 0); }
int NavMesh::polygon_count() const { return bl_nav_mesh_count(web_, 1); }

}  // namespace bl::nav
