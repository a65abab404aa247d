// The countryside ground's share of grass, dirt and rock, by slope, noise and place on a track.
#include <gtest/gtest.h>

#include "render/look/terrain_blend.h"

namespace bl::render {
namespace {

// Pins terrain_weights with a table of ground types, then sweeps its inputs to check that the
// weights never fall. The table gives a low and a high bound for the bare and rocky shares, equal
// where the value is exact and apart where the blend is partway. Off a track the edge input stays
// 0; on one it runs from 0 at the side to 1 in the middle.
TEST(TerrainBlend, GrassOnTheLevelDirtOnSlopesAndTracksRockOnSteepFaces) {
  struct Case {
    const char* what;
    // steep fits 1 - cos(slope): 30 degrees gives 0.13, 45 gives 0.29, 60 gives 0.5 and a vertical
    // face 1.
    float steep, lumpy, edge;
    bool track;
    float bare_lo, bare_hi, rocky_lo, rocky_hi;
    bool cut;
  } cases[] = {
      {"a level field", 0.0f, 0.5f, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f, false},
      {"a bare patch in it", 0.0f, 0.9f, 0.0f, false, 1.0f, 1.0f, 0.0f, 0.0f, false},
      {"a hillside (30 degrees)", 0.13f, 0.5f, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f, false},
      {"a hillside of scree (45 degrees)", 0.29f, 0.5f, 0.0f, false, 0.95f, 1.0f, 0.0f, 0.0f, false},
      {"a crag (60 degrees)", 0.5f, 0.5f, 0.0f, false, 1.0f, 1.0f, 1.0f, 1.0f, false},
      {"a cliff", 1.0f, 0.2f, 0.0f, false, 1.0f, 1.0f, 1.0f, 1.0f, false},
      {"a track's middle", 0.0f, 0.3f, 1.0f, true, 1.0f, 1.0f, 0.0f, 0.0f, false},
      {"a track's side", 0.0f, 0.5f, 0.0f, true, 0.0f, 0.0f, 0.0f, 0.0f, true},
      {"a track's ragged side, a lump further in", 0.0f, 0.2f, 0.1f, true, 0.0f, 0.0f, 0.0f, 0.0f, true},
      {"a track's verge", 0.0f, 0.5f, 0.12f, true, 0.3f, 0.7f, 0.0f, 0.0f, false},
      {"a track, a quarter in from its side", 0.0f, 0.5f, 0.5f, true, 1.0f, 1.0f, 0.0f, 0.0f, false},
      {"a track's thin end face", 1.0f, 0.5f, 0.5f, true, 1.0f, 1.0f, 1.0f, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerrainWeights w = terrain_weights(c.steep, c.lumpy, c.edge, c.track);
    EXPECT_GE(w.bare, c.bare_lo - 1e-4f);
    EXPECT_LE(w.bare, c.bare_hi + 1e-4f);
    EXPECT_GE(w.rocky, c.rocky_lo - 1e-4f);
    EXPECT_LE(w.rocky, c.rocky_hi + 1e-4f);
    EXPECT_EQ(w.cut, c.cut);
  }
}

// Steeper is never less rocky, and a track wears to dirt from its edges inwards.
TEST(TerrainBlend, WeightsGrowSteadily) {
  float rocky = 0.0f, worn = 0.0f;
  for (int i = 0; i <= 100; ++i) {
    TerrainWeights s = terrain_weights(float(i) / 100.0f, 0.5f, 0.0f, false);
    EXPECT_GE(s.rocky, rocky);
    rocky = s.rocky;
    // Level ground keeps the slope out of it, so a rise in wear comes from the edge input alone.
    TerrainWeights t = terrain_weights(0.0f, 0.5f, float(i) / 100.0f, true);
    EXPECT_GE(t.worn, worn);
    worn = t.worn;
  }
  // The last round ran at exactly 1.0, so both weights must end at full and not level off below
  // it.
  EXPECT_EQ(rocky, 1.0f);
  EXPECT_EQ(worn, 1.0f);
}

}  // namespace
}  // namespace bl::render
