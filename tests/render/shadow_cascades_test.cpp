// The sun's two cascades: the lit pass finds a point's place in the near map from its place in the
// far one, so the two must agree exactly, and each square must hold what it promises to hold
// wherever its focus lies within a step.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "render/shadows/cascades.h"

namespace bl::render {
namespace {

glm::vec3 in_map(const CascadePlacement& c, glm::vec3 world) {
  const glm::vec4 clip = c.view_proj * glm::vec4(world, 1.0f);
  return glm::vec3(clip) / clip.w * 0.5f + 0.5f;
}

const glm::vec3 kSuns[] = {{0.3f, -0.8f, 0.5f}, {-0.6f, -0.4f, -0.7f}, {0.0f, -1.0f, 0.02f}};

TEST(ShadowCascades, TheNearMapsPlaceIsTheFarOnesScaledAndItsDepthTheSame) {
  for (const glm::vec3& sun : kSuns) {
    const CascadePlacement far = place_cascade(sun, {13.0f, 0.0f, 40.0f}, cascade_extent(45.0f, 8), 8);
    const CascadePlacement near = place_cascade(sun, {3.0f, 0.5f, 14.0f}, cascade_extent(12.0f, 4), 4, &far);
    const glm::vec4 m = map_to_map(far, near);
    for (const glm::vec3 p : {glm::vec3(3, 0, 14), glm::vec3(-5, 2, 8), glm::vec3(12, 0.3f, 22), glm::vec3(0, 6, 0)}) {
      const glm::vec3 f = in_map(far, p), n = in_map(near, p);
      EXPECT_NEAR(f.x * m.x + m.z, n.x, 1e-5f) << p.x << "," << p.z;
      EXPECT_NEAR(f.y * m.y + m.w, n.y, 1e-5f) << p.x << "," << p.z;
      EXPECT_NEAR(f.z, n.z, 1e-6f);  // one depth bias serves both
    }
  }
}

TEST(ShadowCascades, ASquareHoldsItsReachWhereverItsFocusLiesAndMovesInWholeTexels) {
  struct Case {
    float reach;
    int steps, texels;
  } cases[] = {{45.0f, 8, 2048}, {12.0f, 4, 2048}, {12.0f, 4, 1024}};
  for (const Case& k : cases) {
    const glm::vec3 sun = kSuns[0];
    const float extent = cascade_extent(k.reach, k.steps), step = extent / float(k.steps);
    const CascadePlacement first = place_cascade(sun, glm::vec3(0.0f), extent, k.steps);
    for (float walked = 0.0f; walked < 3.0f * step; walked += step * 0.13f) {
      const glm::vec3 focus(walked * 0.8f, 0.0f, walked * 0.6f);
      const CascadePlacement c = place_cascade(sun, focus, extent, k.steps);
      // The square moved on by whole steps, and a step is a whole number of texels.
      const glm::vec2 moved = (glm::vec2(c.centre) - glm::vec2(first.centre)) / step;
      EXPECT_NEAR(moved.x, std::round(moved.x), 1e-3f);
      EXPECT_NEAR(moved.y, std::round(moved.y), 1e-3f);
      EXPECT_NEAR(step / extent * float(k.texels), std::round(step / extent * float(k.texels)), 1e-3f);
      // Everything within the reach of the focus is in the map.
      for (const glm::vec3 d : {glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(-0.7f, 0, 0.7f), glm::vec3(0, 1, 0)}) {
        const glm::vec3 a = in_map(c, focus + d * (k.reach * 0.99f)), b = in_map(c, focus - d * (k.reach * 0.99f));
        EXPECT_TRUE(inside_map(glm::vec2(a), k.texels, 0.0f) && inside_map(glm::vec2(b), k.texels, 0.0f))
            << "reach " << k.reach << " walked " << walked;
      }
    }
  }
}

TEST(ShadowCascades, TheNearMapIsReadOnlyWhereItsFilterStaysOnItsOwnTexels) {
  struct Case {
    glm::vec2 uv;
    bool inside;
  } cases[] = {
      {{0.5f, 0.5f}, true},
      {{2.0f / 1024, 0.5f}, true},           // two texels in
      {{1.0f / 1024, 0.5f}, false},          // one texel in: its filter reads past the edge
      {{0.5f, 1.0f - 1.0f / 1024}, false},
      {{1.0f - 2.0f / 1024, 1.0f - 2.0f / 1024}, true},
      {{-0.2f, 0.5f}, false},
      {{0.5f, 1.3f}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(inside_map(c.uv, 1024, 1.5f), c.inside) << c.uv.x << "," << c.uv.y;
}

TEST(ShadowCascades, TheFarCascadeSkipsOnlyCastersWhoseWholeShadowTheNearOneHolds) {
  const glm::vec3 sun = kSuns[0];
  const CascadePlacement near = place_cascade(sun, glm::vec3(0.0f), 24.0f, 4);
  struct Case {
    const char* what;
    glm::vec3 centre;
    float radius;
    bool held;
  } cases[] = {
      {"a person at the focus", {0.0f, 0.9f, 0.0f}, 1.2f, true},
      {"a bus beside it", {4.0f, 1.5f, 3.0f}, 6.5f, true},
      {"a bus whose shadow reaches past the edge", {7.0f, 1.5f, 0.0f}, 6.5f, false},
      {"a car far away", {60.0f, 0.8f, 10.0f}, 2.5f, false},
      {"a caster wider than the square", {0.0f, 0.0f, 0.0f}, 13.0f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(shadow_held(near, c.centre, c.radius, 1024, 1.5f), c.held) << c.what;
  // Held means every point of its shadow is read from the near map: the sphere's outline in it,
  // whichever way the sunlight carries it, lies inside.
  for (const Case& c : cases) {
    if (!c.held) continue;
    for (const glm::vec3 d : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(0.6f, -0.8f, 0)})
      for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 p = in_map(near, c.centre + d * (c.radius * side));
        EXPECT_TRUE(inside_map(glm::vec2(p), 1024, 1.5f)) << c.what;
      }
  }
}

TEST(ShadowCascades, TheAtlasLookupReadsEachPointFromTheRightSquare) {
  // What the lit pass does with the lookup, on the CPU: the far place from the matrix, the near
  // one where the near box holds it, else the far place clamped onto its clear ring.
  const glm::vec3 sun = kSuns[1];
  const CascadePlacement far = place_cascade(sun, {0.0f, 0.0f, 36.0f}, cascade_extent(45.0f, 8), 8);
  const CascadePlacement near = place_cascade(sun, {0.0f, 0.0f, 12.0f}, cascade_extent(9.0f, 4), 4, &far);
  const int F = 2048, N = 1024;
  const ShadowLookup l = shadow_lookup(far, F, near, N, 1.5f);
  const float W = float(F + N), H = float(F);
  struct Case {
    const char* what;
    glm::vec3 world;
    bool near;
  } cases[] = {{"at the near focus", {0.0f, 0.0f, 12.0f}, true},
               {"a person beside the bus", {2.0f, 1.0f, 8.0f}, true},
               {"a house down the road", {5.0f, 3.0f, 45.0f}, false},
               {"past the far square", {0.0f, 0.0f, 200.0f}, false}};
  for (const Case& c : cases) {
    const glm::vec4 f = l.world_to_far * glm::vec4(c.world, 1.0f);
    const glm::vec2 d = glm::abs(glm::vec2(f) - glm::vec2(l.near_box));
    const bool read_near = d.x < l.near_box.z && d.y < l.near_box.w;
    EXPECT_EQ(read_near, c.near) << c.what;
    const glm::vec3 own = in_map(read_near ? near : far, c.world);  // its place in its own square
    EXPECT_NEAR(f.z, own.z, 1e-5f) << c.what;                      // one depth either way
    if (read_near) {
      const glm::vec2 at = glm::vec2(f) * glm::vec2(l.near_from_far) + glm::vec2(l.near_from_far.z, l.near_from_far.w);
      EXPECT_NEAR(at.x, (float(F) + own.x * float(N)) / W, 1e-5f) << c.what;
      EXPECT_NEAR(at.y, own.y * float(N) / H, 1e-5f) << c.what;
    } else if (inside_map(glm::vec2(own), F, 1.0f)) {
      EXPECT_NEAR(f.x, own.x * float(F) / W, 1e-5f) << c.what;
      EXPECT_NEAR(f.y, own.y, 1e-5f) << c.what;
    } else {
      // Clamped onto the ring's texel centres: never past them into the near square's texels.
      const glm::vec2 at = glm::clamp(glm::vec2(f), glm::vec2(l.far_clamp), glm::vec2(l.far_clamp.z, l.far_clamp.w));
      EXPECT_LE(at.x * W, float(F) - 0.5f + 1e-3f) << c.what;
      EXPECT_GE(at.y * H, 0.5f - 1e-3f) << c.what;
    }
  }
  // Without a near square nothing reads it.
  const ShadowLookup alone = shadow_lookup(far, F, near, 0, 1.5f);
  EXPECT_EQ(alone.near_box.z, 0.0f);
}

TEST(ShadowCascades, ADrawReadsOnlyTheCascadesItsBoxCanReach) {
  const CascadePlacement near = place_cascade(kSuns[0], glm::vec3(0.0f), 24.0f, 4);
  struct Case {
    const char* what;
    glm::vec3 lo, hi;
    ShadowReach reach;
  } cases[] = {
      {"a bench at the focus", {-1.0f, 0.0f, -0.5f}, {1.0f, 1.0f, 0.5f}, ShadowReach::near},
      {"a street of buildings through it", {-60.0f, 0.0f, -8.0f}, {60.0f, 20.0f, 8.0f}, ShadowReach::both},
      {"a house 80 m away", {70.0f, 0.0f, 70.0f}, {90.0f, 15.0f, 90.0f}, ShadowReach::far},
  };
  for (const Case& c : cases) EXPECT_EQ(shadow_reach(near, 1024, 1.5f, c.lo, c.hi), c.reach) << c.what;
}

}  // namespace
}  // namespace bl::render
