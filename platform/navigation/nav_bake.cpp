// The Recast pipeline, one tile at a time: rasterise the triangles that touch the tile (plus a
// border, so neighbouring tiles meet edge to edge), filter what an agent cannot stand on, erode
// by the agent's radius, partition into regions, trace contours, build polygons and their
// height detail, and hand the result to Detour.
#include "platform/navigation/nav_bake.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace bl::nav {
namespace {

// Recast reports its failures through the context's log; keep the first error.
class BakeContext : public rcContext {
 public:
  BakeContext() : rcContext(true) { enableTimer(false); }
  std::string first_error;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int) override {
    if (category == RC_LOG_ERROR && first_error.empty()) first_error = msg;
  }
};

// Recast objects must go back through Recast's own free functions. These deleters let unique_ptr
// do that on every early return of bake_tile.
struct HeightfieldFree { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactFree { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContoursFree { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshFree { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailFree { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

// A triangle's extent on the ground plane. Height is left out because each tile spans the full
// height of the level.
struct TriangleBounds {
  float min_x, min_z, max_x, max_z;
};

// The smallest power of two not below v: 5 gives 8, and 0 or 1 gives 1.
unsigned next_pow2(unsigned v) {
  unsigned p = 1;
  while (p < v) p <<= 1;
  return p;
}

unsigned log2_of_pow2(unsigned v) {
  unsigned r = 0;
  while ((1u << r) < v) ++r;
  return r;
}

// Converts the settings to voxel units and measures the triangles once, then bakes tiles one after
// another, reusing its scratch lists. It keeps references to the geometry and the settings, so
// both must outlive it, and the geometry must not change meanwhile because bounds_ is indexed by
// triangle.
class TileBaker {
 public:
  TileBaker(const BakeGeometry& g, const BakeSettings& s) : g_(g), s_(s) {
    cfg_.cs = s.cell_size;
    cfg_.ch = s.cell_height;
    cfg_.walkableSlopeAngle = s.agent_max_slope;
    // Height and radius round up and climb rounds down, so voxel rounding never makes the agent
    // smaller or more agile than asked. With 0.3 high voxels, a height of 2.0 becomes 7 voxels and
    // a climb of 0.4 becomes 1.
    cfg_.walkableHeight = int(std::ceil(s.agent_height / cfg_.ch));
    cfg_.walkableClimb = int(std::floor(s.agent_max_climb / cfg_.ch));
    cfg_.walkableRadius = int(std::ceil(s.agent_radius / cfg_.cs));
    cfg_.maxEdgeLen = int(s.edge_max_length / cfg_.cs);
    cfg_.maxSimplificationError = s.edge_max_error;
    // The setting is the side of a square in voxels, while Recast wants an area: 8 becomes 64.
    cfg_.minRegionArea = int(rcSqr(s.region_min_size));
    cfg_.mergeRegionArea = int(rcSqr(s.region_merge_size));
    cfg_.maxVertsPerPoly = 6;
    cfg_.tileSize = s.tile_cells;
    // Erosion eats inwards from the edge of the voxel field, so the border must be wider than the
    // radius or the tile itself would lose floor at its seams. A radius of 2 voxels gives a border
    // of 5, and a 64 voxel tile is then built on a field 74 wide.
    cfg_.borderSize = cfg_.walkableRadius + 3;
    cfg_.width = cfg_.tileSize + cfg_.borderSize * 2;
    cfg_.height = cfg_.tileSize + cfg_.borderSize * 2;
    cfg_.detailSampleDist = s.detail_sample_distance < 0.9f ? 0 : cfg_.cs * s.detail_sample_distance;
    cfg_.detailSampleMaxError = cfg_.ch * s.detail_sample_max_error;

    const std::vector<float>& v = g.vertices();
    const std::vector<int>& t = g.triangles();
    bounds_.resize(t.size() / 3);
    for (size_t i = 0; i < bounds_.size(); ++i) {
      // Starts inside out, so the first corner sets all four limits.
      TriangleBounds b{1e30f, 1e30f, -1e30f, -1e30f};
      for (int k = 0; k < 3; ++k) {
        const float* p = &v[size_t(t[i * 3 + size_t(k)]) * 3];
        b.min_x = std::min(b.min_x, p[0]);
        b.max_x = std::max(b.max_x, p[0]);
        b.min_z = std::min(b.min_z, p[2]);
        b.max_z = std::max(b.max_z, p[2]);
      }
      bounds_[i] = b;
    }
  }

  const rcConfig& config() const { return cfg_; }

  // Bakes tile (x, y) of the grid that starts at `origin`; empty bytes when it holds no floor.
  std::vector<uint8_t> bake_tile(int x, int y, const float* origin, const float* top) {
    const float tile = float(cfg_.tileSize) * cfg_.cs;
    const float border = float(cfg_.borderSize) * cfg_.cs;
    rcConfig cfg = cfg_;
    // With 64 voxels of 0.3 and a border of 5, a tile is 19.2 wide and the border 1.5, so tile 1
    // covers 17.7 to 39.9 from the origin and overlaps its neighbours.
    cfg.bmin[0] = origin[0] + float(x) * tile - border;
    cfg.bmin[1] = origin[1];
    cfg.bmin[2] = origin[2] + float(y) * tile - border;
    cfg.bmax[0] = origin[0] + float(x + 1) * tile + border;
    cfg.bmax[1] = top[1];
    cfg.bmax[2] = origin[2] + float(y + 1) * tile + border;

    select_triangles(cfg.bmin, cfg.bmax);
    // An empty tile is no failure: error_ stays empty and bake() just skips it.
    if (tile_tris_.empty()) return {};

    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx_, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
      return fail("out of memory for a tile's heightfield");
    const std::vector<float>& verts = g_.vertices();
    const int nverts = int(verts.size() / 3);
    if (!rcRasterizeTriangles(&ctx_, verts.data(), nverts, tile_tris_.data(), tile_areas_.data(),
                              int(tile_areas_.size()), *solid, cfg.walkableClimb))
      return fail("rasterising failed");

    // This filter can make low obstacles such as kerbs walkable again, so it runs before the two
    // that take walkability away at ledges and under low ceilings.
    rcFilterLowHangingWalkableObstacles(&ctx_, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx_, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
      return fail("building the compact heightfield failed");
    // The later steps work from the compact copy, so the large voxel field is released early to
    // keep peak memory down.
    solid.reset();
    // Must come before the regions are built: it pulls the floor back from walls by the radius, so
    // that an agent's centre may follow a polygon's edge.
    if (!rcErodeWalkableArea(&ctx_, cfg.walkableRadius, *chf)) return fail("eroding failed");

    // The monotone partition works without a distance field; the other one grows its regions from
    // it, so it has to be built first.
    if (s_.monotone_regions) {
      if (!rcBuildRegionsMonotone(&ctx_, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("building regions failed");
    } else {
      if (!rcBuildDistanceField(&ctx_, *chf)) return fail("building the distance field failed");
      if (!rcBuildRegions(&ctx_, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("building regions failed");
    }

    std::unique_ptr<rcContourSet, ContoursFree> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx_, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
      return fail("tracing contours failed");
    if (cset->nconts == 0) return {};

    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx_, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("building polygons failed");
    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx_, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
      return fail("building the height detail failed");
    if (pmesh->npolys == 0) return {};
    // Polygons index their vertices with 16-bit numbers, and 0xffff is reserved to mark an unused
    // corner.
    if (pmesh->nverts >= 0xffff) return fail("a tile has too many vertices; bake with smaller tiles");

    // Area 0, flag 1: the walkable bit that area mask 1 asks for. Polygons with no flag at all
    // would be invisible to every query.
    for (int i = 0; i < pmesh->npolys; ++i) {
      pmesh->areas[i] = 0;
      pmesh->flags[i] = 1;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, not in the voxel counts held by cfg.
    params.walkableHeight = s_.agent_height;
    params.walkableRadius = s_.agent_radius;
    params.walkableClimb = s_.agent_max_climb;
    params.tileX = x;
    params.tileY = y;
    params.tileLayer = 0;
    // These are the tile's bounds without the border, which Recast took off while tracing the
    // contours.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("packing a tile failed");
    // Detour allocated the buffer, so it is copied into a vector and released with dtFree.
    std::vector<uint8_t> bytes(data, data + size);
    dtFree(data);
    return bytes;
  }

  std::string error() const { return error_; }

 private:
  std::vector<uint8_t> fail(const char* what) {
    // Keeps the first failure, with Recast's own message after it if there was one. The empty
    // result looks the same as a tile without floor, so callers must check error() to tell them
    // apart.
    if (error_.empty()) error_ = what + (ctx_.first_error.empty() ? "" : ": " + ctx_.first_error);
    return {};
  }

  // The triangles whose footprint meets the tile, with their areas (walkable by slope, or none).
  void select_triangles(const float* bmin, const float* bmax) {
    tile_tris_.clear();
    tile_areas_.clear();
    const std::vector<int>& t = g_.triangles();
    const std::vector<float>& v = g_.vertices();
    const float walkable_cos = std::cos(s_.agent_max_slope / 180.0f * float(M_PI));
    for (size_t i = 0; i < bounds_.size(); ++i) {
      const TriangleBounds& b = bounds_[i];
      // Compares bounding rectangles, edges included, so a slanted triangle may be kept without
      // touching the tile; rasterising clips it away.
      if (b.max_x < bmin[0] || b.min_x > bmax[0] || b.max_z < bmin[2] || b.min_z > bmax[2]) continue;
      const int* tri = &t[i * 3];
      tile_tris_.insert(tile_tris_.end(), tri, tri + 3);
      // Triangles that cannot be walked on are still rasterised, since walls and ceilings must
      // block the space they fill.
      unsigned char area = RC_NULL_AREA;
      if (g_.walkable()[i]) {
        const float* a = &v[size_t(tri[0]) * 3];
        const float* b1 = &v[size_t(tri[1]) * 3];
        const float* c = &v[size_t(tri[2]) * 3];
        glm::vec3 n = glm::cross(glm::vec3(b1[0] - a[0], b1[1] - a[1], b1[2] - a[2]),
                                 glm::vec3(c[0] - a[0], c[1] - a[1], c[2] - a[2]));
        const float len = glm::length(n);
        // n.y / len is the cosine of the slope. With a limit of 45 degrees (0.707), a 30 degree
        // ramp (0.866) passes, while a face pointing down is negative and fails. The length test
        // keeps a triangle without area from dividing by zero.
        if (len > 0 && n.y / len > walkable_cos) area = RC_WALKABLE_AREA;
      }
      tile_areas_.push_back(area);
    }
  }

  const BakeGeometry& g_;
  const BakeSettings& s_;
  rcConfig cfg_{};
  BakeContext ctx_;
  std::vector<TriangleBounds> bounds_;
  std::vector<int> tile_tris_;
  std::vector<unsigned char> tile_areas_;
  std::string error_;
};

}  // namespace

// Corners are not shared between triangles: the second one gets indices 3, 4 and 5. The walkable
// flag is pushed in step, so flag i belongs to the indices starting at i * 3.
void BakeGeometry::add_triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, bool walkable) {
  const int base = int(verts_.size() / 3);
  for (const glm::vec3& p : {a, b, c}) {
    verts_.insert(verts_.end(), {p.x, p.y, p.z});
    min_ = glm::min(min_, p);
    max_ = glm::max(max_, p);
  }
  tris_.insert(tris_.end(), {base, base + 1, base + 2});
  walkable_.push_back(walkable ? 1 : 0);
}

void BakeGeometry::add_box(const glm::mat4& world, glm::vec3 center, glm::vec3 size, bool walkable) {
  std::array<glm::vec3, 8> corner;
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose the side on x, y and z: corner 5 (binary 101) lies at +x, -y,
    // +z.
    glm::vec3 local = center + 0.5f * size * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    corner[size_t(i)] = glm::vec3(world * glm::vec4(local, 1.0f));
  }
  const glm::vec3 middle = glm::vec3(world * glm::vec4(center, 1.0f));
  // Each face as four corners around it; the winding is fixed below so that every normal
  // points out of the box (a floor's top face must face up to count as walkable).
  static constexpr int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                      {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : faces) {
    glm::vec3 q[4] = {corner[size_t(f[0])], corner[size_t(f[1])], corner[size_t(f[2])], corner[size_t(f[3])]};
    const glm::vec3 face_mid = 0.25f * (q[0] + q[1] + q[2] + q[3]);
    // Swapping two opposite corners reverses the winding and keeps the outline intact. In an
    // unrotated box the top face {2, 3, 7, 6} starts with its normal down and is turned here.
    // Testing the transformed corners also covers a mirroring matrix.
    if (glm::dot(glm::cross(q[1] - q[0], q[2] - q[0]), face_mid - middle) < 0) std::swap(q[1], q[3]);
    add_triangle(q[0], q[1], q[2], walkable);
    add_triangle(q[0], q[2], q[3], walkable);
  }
}

// Returns an empty string on success, otherwise the reason. The mesh is assembled locally and
// moved to out at the end, so a failed bake leaves out untouched.
std::string bake(const BakeGeometry& geometry, const BakeSettings& settings, NavMeshData& out) {
  if (geometry.empty()) return "there is no geometry to bake";
  // Written as a negated comparison so that NaN is refused as well.
  if (!(settings.cell_size > 0) || !(settings.cell_height > 0) || settings.tile_cells < 16)
    return "the voxel and tile sizes must be positive (tiles of at least 16 voxels)";
  TileBaker baker(geometry, settings);
  const rcConfig& cfg = baker.config();
  float bmin[3] = {geometry.bounds_min().x, geometry.bounds_min().y, geometry.bounds_min().z};
  // Raises the top so that an agent standing on the highest surface still fits in the voxel field.
  float bmax[3] = {geometry.bounds_max().x, geometry.bounds_max().y + settings.agent_height,
                   geometry.bounds_max().z};
  int grid_w = 0, grid_h = 0;
  rcCalcGridSize(bmin, bmax, cfg.cs, &grid_w, &grid_h);
  // Rounds up so a partial tile at the far edge is kept: 130 voxels at 64 per tile need 3 tiles.
  const int tiles_x = (grid_w + cfg.tileSize - 1) / cfg.tileSize;
  const int tiles_z = (grid_h + cfg.tileSize - 1) / cfg.tileSize;
  // 32-bit polygon references share 22 bits between tile and polygon indices.
  const unsigned tile_bits = std::min(log2_of_pow2(next_pow2(unsigned(tiles_x * tiles_z))), 14u);
  // The tile share is capped at 14 bits, so a grid of more than 16384 tiles ends here.
  if ((1u << tile_bits) < unsigned(tiles_x * tiles_z))
    return "the level is too large for one walk mesh at this tile size (" + std::to_string(tiles_x * tiles_z) +
           " tiles)";

  NavMeshData mesh;
  mesh.origin = {bmin[0], bmin[1], bmin[2]};
  mesh.tile_width = float(cfg.tileSize) * cfg.cs;
  mesh.tile_depth = mesh.tile_width;
  // Six tiles round up to 8, which takes 3 bits and leaves 19, or 524288 polygons per tile.
  mesh.max_tiles = int(1u << tile_bits);
  mesh.max_polys = int(1u << (22 - tile_bits));
  for (int z = 0; z < tiles_z; ++z) {
    for (int x = 0; x < tiles_x; ++x) {
      std::vector<uint8_t> tile = baker.bake_tile(x, z, bmin, bmax);
      if (!baker.error().empty()) return baker.error();
      if (!tile.empty()) mesh.tiles.push_back(std::move(tile));
    }
  }
  if (mesh.tiles.empty()) return "the geometry has no floor an agent can stand on";
  out = std::move(mesh);
  return {};
}

}  // namespace bl::nav
