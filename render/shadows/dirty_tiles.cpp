/*
 * Marks are kept per tile, not per texel: add() rounds a square outwards to whole tiles, and
 * runs() may return more texels than were covered but none outside the map.
 */
#include "render/shadows/dirty_tiles.h"

#include <algorithm>
#include <cmath>

namespace bl::render {

// Rounds up, so 100 texels make 4 tiles. The members initialise in declaration order, each from
// the one before.
DirtyTiles::DirtyTiles(int size)
    : size_(std::max(size, 0)), tiles_((size_ + kTile - 1) / kTile), marked_(size_t(tiles_) * size_t(tiles_), false) {}

void DirtyTiles::add(glm::vec2 uv, float half_texels) {
  if (tiles_ == 0 || !std::isfinite(uv.x) || !std::isfinite(uv.y) || !std::isfinite(half_texels)) return;
  const glm::vec2 c = uv * float(size_);
  const float h = std::max(half_texels, 0.0f);
  // Stopping half a texel short keeps texel 64 of a 64 map in tile 1, not 2.
  auto tile = [&](float texel) { return int(std::floor(std::clamp(texel, 0.0f, float(size_) - 0.5f) / kTile)); };
  // Must precede the clamping, which would pull a square off the map onto its edge tiles.
  if (c.x + h < 0.0f || c.y + h < 0.0f || c.x - h >= float(size_) || c.y - h >= float(size_)) return;
  const int x0 = tile(c.x - h), x1 = tile(c.x + h), y0 = tile(c.y - h), y1 = tile(c.y + h);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) marked_[size_t(y) * size_t(tiles_) + size_t(x)] = true;
}

std::vector<DirtyTiles::Run> DirtyTiles::runs() const {
  std::vector<Run> out;
  for (int y = 0; y < tiles_; ++y) {
    for (int x = 0; x < tiles_;) {
      if (!marked_[size_t(y) * size_t(tiles_) + size_t(x)]) {
        ++x;
        continue;
      }
      int end = x;
      while (end < tiles_ && marked_[size_t(y) * size_t(tiles_) + size_t(end)]) ++end;
      const int x0 = x * kTile, y0 = y * kTile;
      out.push_back({x0, y0, std::min(end * kTile, size_) - x0, std::min(y0 + kTile, size_) - y0});
      x = end;
    }
  }
  return out;
}

}  // namespace bl::render
