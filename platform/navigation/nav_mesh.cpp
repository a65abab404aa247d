/*
 * Turns baked tile bytes into a live Detour mesh and answers point queries on it. load reads a
 * file and hands the data to create, which sets up the tile grid, checks and adds each tile, then
 * binds the query object to the mesh. A point found by locate carries its polygon, and move_along
 * starts from that polygon. Queries on one NavMesh share a single dtNavMeshQuery, whose search
 * nodes change even under const methods, so they must not overlap across threads.
 */
#include "platform/navigation/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstddef>
#include <cstring>

#include "platform/navigation/nav_tile_layout.h"

namespace bl::nav {
namespace {
// Search nodes of the query: enough for the longest walk across a large level.
constexpr int kQueryNodes = 4096;

// The layout the tile check reads is Detour's own.
namespace L = tile_layout;
static_assert(L::kMagic == DT_NAVMESH_MAGIC && L::kVersion == DT_NAVMESH_VERSION &&
              L::kVertsPerPolygon == DT_VERTS_PER_POLYGON);
// A build with 64-bit references would also change the size of dtLink, and tiles baked with 32-bit
// ones would be misread.
static_assert(sizeof(dtPolyRef) == 4, "the baked tiles use 32-bit polygon references");
static_assert(L::kHeaderSize == sizeof(dtMeshHeader) && L::kPolySize == sizeof(dtPoly) &&
              L::kLinkSize == sizeof(dtLink) && L::kPolyDetailSize == sizeof(dtPolyDetail) &&
              L::kBVNodeSize == sizeof(dtBVNode) && L::kOffMeshConnectionSize == sizeof(dtOffMeshConnection));
// The tile check reads counts at fixed byte offsets before Detour sees the tile, so a moved header
// field must stop the build.
static_assert(L::kMagicAt == offsetof(dtMeshHeader, magic) && L::kVersionAt == offsetof(dtMeshHeader, version) &&
              L::kPolyCountAt == offsetof(dtMeshHeader, polyCount) &&
              L::kVertCountAt == offsetof(dtMeshHeader, vertCount) &&
              L::kMaxLinkCountAt == offsetof(dtMeshHeader, maxLinkCount) &&
              L::kDetailMeshCountAt == offsetof(dtMeshHeader, detailMeshCount) &&
              L::kDetailVertCountAt == offsetof(dtMeshHeader, detailVertCount) &&
              L::kDetailTriCountAt == offsetof(dtMeshHeader, detailTriCount) &&
              L::kBVNodeCountAt == offsetof(dtMeshHeader, bvNodeCount) &&
              L::kOffMeshConCountAt == offsetof(dtMeshHeader, offMeshConCount));
static_assert(L::kPolyVertsAt == offsetof(dtPoly, verts) && L::kPolyVertCountAt == offsetof(dtPoly, vertCount));
}

// A polygon passes when it shares a bit with the include flags and none with the exclude flags, so
// this filter takes whatever has bit 0 set.
NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
  filter_->setIncludeFlags(kWalkableAreaMask);
  filter_->setExcludeFlags(0);
}

NavMesh::~NavMesh() {
  // The query points into the mesh, so it goes first. Either can still be null when create gave up
  // early; Detour's free functions accept that.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::create(const NavMeshData& data, std::string& error) {
  std::unique_ptr<NavMesh> m(new NavMesh());
  m->mesh_ = dtAllocNavMesh();
  m->query_ = dtAllocNavMeshQuery();
  // The comma sets the error, then yields the null result. From here on `m` owns whatever was
  // allocated, so each early return releases it.
  if (!m->mesh_ || !m->query_) return error = "out of memory for a walk mesh", nullptr;
  dtNavMeshParams params{};
  params.orig[0] = data.origin.x;
  params.orig[1] = data.origin.y;
  params.orig[2] = data.origin.z;
  params.tileWidth = data.tile_width;
  params.tileHeight = data.tile_depth;
  params.maxTiles = data.max_tiles;
  params.maxPolys = data.max_polys;
  // Tile index, polygon index and a salt of at least 10 bits share one 32-bit reference. 4096
  // tiles (12 bits) with 1024 polygons (10 bits) just fit; doubling either is refused here.
  if (dtStatusFailed(m->mesh_->init(&params))) return error = "the walk mesh's tile grid is not valid", nullptr;
  for (size_t i = 0; i < data.tiles.size(); ++i) {
    const auto& tile = data.tiles[i];
    if (!tile_is_consistent(tile)) return error = "tile " + std::to_string(i) + " of the walk mesh is damaged", nullptr;
    // Detour checks the tile header (magic, version) and its grid slot; it owns the copy.
    auto* bytes = static_cast<unsigned char*>(dtAlloc(int(tile.size()), DT_ALLOC_PERM));
    if (!bytes) return error = "out of memory for a walk mesh tile", nullptr;
    std::memcpy(bytes, tile.data(), tile.size());
    // DT_TILE_FREE_DATA hands the buffer to the mesh only on success; after a failure it is still
    // ours to free.
    if (dtStatusFailed(m->mesh_->addTile(bytes, int(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(bytes);
      return error = "tile " + std::to_string(i) + " of the walk mesh is damaged", nullptr;
    }
  }
  if (dtStatusFailed(m->query_->init(m->mesh_, kQueryNodes))) return error = "the walk mesh query failed", nullptr;
  return m;
}

std::unique_ptr<NavMesh> NavMesh::load(const std::filesystem::path& file, std::string& error) {
  auto data = read_nav_file(file, error);
  if (!data) return nullptr;
  auto mesh = create(*data, error);
  // Only create's errors need the file name added, since read_nav_file already puts it in its own.
  if (!mesh) error = file.string() + ": " + error;
  return mesh;
}

bool NavMesh::nearest_point(glm::vec3 p, float max_distance, int area_mask, glm::vec3& hit) const {
  // Written as a negation so that NaN is refused along with negative distances.
  if (!(max_distance >= 0)) return false;
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(area_mask));
  const float half[3] = {max_distance, max_distance, max_distance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(query_->findNearestPoly(&p.x, half, &filter, &ref, nearest)) || !ref) return false;
  // The search covers a box; the answer is within a sphere of that radius.
  const glm::vec3 found(nearest[0], nearest[1], nearest[2]);
  // With a distance of 1, a point 0.9 away along both x and z fits the box but is about 1.27 off,
  // so it is refused.
  if (glm::length(found - p) > max_distance) return false;
  hit = found;
  return true;
}

SurfacePoint NavMesh::locate(glm::vec3 p, glm::vec3 half_extents) const {
  dtPolyRef ref = 0;
  float nearest[3];
  // Finding no polygon still counts as success in Detour, with a zero reference, so both are
  // tested.
  if (dtStatusFailed(query_->findNearestPoly(&p.x, &half_extents.x, filter_.get(), &ref, nearest)) || !ref)
    return {};
  return {glm::vec3(nearest[0], nearest[1], nearest[2]), ref};
}

SurfacePoint NavMesh::move_along(const SurfacePoint& from, glm::vec3 to) const {
  if (!from) return from;
  constexpr int kMaxVisited = 16;
  dtPolyRef visited[kMaxVisited];
  int nvisited = 0;
  float result[3];
  if (dtStatusFailed(query_->moveAlongSurface(dtPolyRef(from.polygon), &from.position.x, &to.x, filter_.get(), result,
                                              visited, &nvisited, kMaxVisited)) ||
      nvisited == 0)
    return from;
  // The visited list runs from the start polygon onward, and its last entry becomes the polygon of
  // the new point.
  SurfacePoint end{glm::vec3(result[0], result[1], result[2]), visited[nvisited - 1]};
  float h = 0;
  // The slide does not settle the height, so it is read from the polygon; if that fails, the
  // slide's own y stays.
  if (dtStatusSucceed(query_->getPolyHeight(visited[nvisited - 1], result, &h))) end.position.y = h;
  return end;
}

int NavMesh::tile_count() const {
  int n = 0;
  // Calls through a const pointer pick Detour's public const getTile; the non-const overload is
  // private.
  const dtNavMesh* m = mesh_;
  for (int i = 0; i < m->getMaxTiles(); ++i)
    if (const dtMeshTile* t = m->getTile(i); t && t->header) ++n;
  // getMaxTiles is the table's capacity; a slot without a header holds no tile.
  return n;
}

int NavMesh::polygon_count() const {
  int n = 0;
  const dtNavMesh* m = mesh_;
  for (int i = 0; i < m->getMaxTiles(); ++i)
    if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
  return n;
}

}  // namespace bl::nav
