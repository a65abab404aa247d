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

}  // namespace
}  // namespace bl::render
