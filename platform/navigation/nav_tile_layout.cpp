/*
 * Checks a baked tile in stages: magic and version, the eight counts, the byte total they imply,
 * then the polygons' vertex indices. The order matters, because the later reads stay inside the
 * buffer only once the earlier stages have passed.
 */
#include "platform/navigation/nav_tile_layout.h"

#include <cstring>

namespace bl::nav {
namespace {

size_t align4(size_t n) { return (n + 3) & ~size_t(3); }

template <typename T>
T read_at(const std::vector<uint8_t>& bytes, size_t at) {
  // Copied rather than read through a cast pointer, since the bytes need not be aligned for T. The
  // caller keeps the read in range.
  T v;
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

}  // namespace

bool tile_is_consistent(const std::vector<uint8_t>& tile) {
  using namespace tile_layout;
  if (tile.size() < kHeaderSize) return false;
  if (read_at<int32_t>(tile, kMagicAt) != kMagic || read_at<int32_t>(tile, kVersionAt) != kVersion) return false;
  int32_t counts[8];
  const size_t at[8] = {kVertCountAt, kPolyCountAt, kMaxLinkCountAt, kDetailMeshCountAt, kDetailVertCountAt,
                        kDetailTriCountAt, kBVNodeCountAt, kOffMeshConCountAt};
  for (int i = 0; i < 8; ++i) {
    counts[i] = read_at<int32_t>(tile, at[i]);
    // One of everything takes 136 bytes, so at this cap the sum below stays near 2.3 billion and
    // cannot wrap even a 32-bit size_t.
    if (counts[i] < 0 || counts[i] > (1 << 24)) return false;
  }
  const auto [verts, polys, links, details, detail_verts, detail_tris, bv_nodes, off_mesh] = counts;
  const size_t vert_bytes = align4(sizeof(float) * 3 * size_t(verts));
  const size_t size = align4(kHeaderSize) + vert_bytes + align4(kPolySize * size_t(polys)) +
                      align4(kLinkSize * size_t(links)) + align4(kPolyDetailSize * size_t(details)) +
                      align4(sizeof(float) * 3 * size_t(detail_verts)) + align4(4 * size_t(detail_tris)) +
                      align4(kBVNodeSize * size_t(bv_nodes)) + align4(kOffMeshConnectionSize * size_t(off_mesh));
  if (size != tile.size()) return false;
  const size_t first_poly = align4(kHeaderSize) + vert_bytes;
  for (int i = 0; i < polys; ++i) {
    const size_t p = first_poly + size_t(i) * kPolySize;
    const int n = tile[p + kPolyVertCountAt];
    if (n > kVertsPerPolygon) return false;
    for (int k = 0; k < n; ++k)
      if (read_at<uint16_t>(tile, p + kPolyVertsAt + 2 * size_t(k)) >= verts) return false;
  }
  return true;
}

}  // namespace bl::nav
