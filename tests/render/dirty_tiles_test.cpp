// Where the moving casters drew into the sun's shadow map: every texel they can touch must come back
// as a copied rectangle, or last frame's shadow of a moving bus would stay on the road behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "render/shadows/dirty_tiles.h"

namespace bl::render {
namespace {

using Run = DirtyTiles::Run;
constexpr int T = DirtyTiles::kTile;

struct Case {
  const char* what;
  int size;
  std::vector<std::pair<glm::vec2, float>> squares;  // uv, half side in texels
  std::vector<Run> runs;
};

TEST(DirtyTiles, CoversEveryTouchedTexelInFewRectangles) {
  const Case cases[] = {
      {"nothing drawn", 256, {}, {}},
      {"a caster inside one tile", 256, {{{40.0f / 256, 40.0f / 256}, 3.0f}}, {{T, T, T, T}}},
      {"a square over a tile edge spans both", 256, {{{64.0f / 256, 10.0f / 256}, 2.0f}}, {{T, 0, 2 * T, T}}},
      {"overlapping casters in a row merge into one run", 256,
       {{{20.0f / 256, 20.0f / 256}, 4.0f}, {{50.0f / 256, 20.0f / 256}, 4.0f}, {{90.0f / 256, 20.0f / 256}, 4.0f}},
       {{0, 0, 3 * T, T}}},
      {"rows stay apart", 256, {{{16.0f / 256, 16.0f / 256}, 1.0f}, {{16.0f / 256, 80.0f / 256}, 1.0f}},
       {{0, 0, T, T}, {0, 2 * T, T, T}}},
      {"a caster over the map's edge is cut at it", 256, {{{1.0f, 0.5f}, 40.0f}},
       {{192, 64, 64, 32}, {192, 96, 64, 32}, {192, 128, 64, 32}, {192, 160, 64, 32}}},
      {"a caster off the map changes nothing", 256, {{{1.5f, 0.5f}, 10.0f}, {{-0.2f, 0.5f}, 10.0f}}, {}},
      {"a map not a whole number of tiles ends at its size", 80, {{{0.95f, 0.95f}, 1.0f}}, {{64, 64, 16, 16}}},
  };
  for (const Case& c : cases) {
    DirtyTiles tiles(c.size);
    for (auto [uv, half] : c.squares) tiles.add(uv, half);
    EXPECT_EQ(tiles.runs(), c.runs) << c.what;
  }
}

TEST(DirtyTiles, ABrokenProjectionMarksNothing) {
  DirtyTiles tiles(256);
  tiles.add({std::nanf(""), 0.5f}, 4.0f);
  tiles.add({0.5f, 0.5f}, std::numeric_limits<float>::infinity());
  EXPECT_TRUE(tiles.runs().empty());
}

}  // namespace
}  // namespace bl::render
