/*
 * Fits the sun's orthographic views to the world and derives the numbers that culling and shading
 * need from them. The wide square is placed first, since the near one borrows its depth centre.
 * Placements made for one sun direction share axes and differ only in centre and extent, so a
 * scale and an offset lead from one map to the other.
 */
#include "render/shadows/cascades.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace bl::render {

CascadePlacement place_cascade(const glm::vec3& sun_direction, const glm::vec3& focus, float extent, int steps,
                               const CascadePlacement* depth_of) {
  const glm::vec3 dir = glm::normalize(sun_direction);
  // Within about 18 degrees of vertical the Y axis is nearly parallel to the sun, and the look-at
  // cross product would degenerate, so Z serves as up.
  const glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 sun_axes = glm::lookAtLH(glm::vec3(0.0f), dir, up);
  const float step = extent / float(steps);
  const glm::vec3 c(sun_axes * glm::vec4(focus, 1.0f));
  CascadePlacement p;
  // With extent 110 and 11 steps a step is 10, so a focus at 34 snaps to 30.
  p.centre = glm::round(c / step) * step;
  if (depth_of) p.centre.z = depth_of->centre.z;
  p.extent = extent;
  const glm::mat4 light_view =
      glm::translate(glm::mat4(1.0f), glm::vec3(-p.centre.x, -p.centre.y, kShadowEyeDistance - p.centre.z)) * sun_axes;
  const float h = extent * 0.5f;
  p.view_proj = glm::orthoLH_NO(-h, h, -h, h, kShadowNear, kShadowFar) * light_view;
  return p;
}

// Solves extent = 2 * reach + extent / steps, so steps must exceed 1. Reach 50 with 11 steps gives
// 110: snapping shifts the centre by at most 5, leaving 50 of the half side of 55.
float cascade_extent(float reach, int steps) { return 2.0f * reach * float(steps) / float(steps - 1); }

glm::vec4 map_to_map(const CascadePlacement& from, const CascadePlacement& to) {
  // uv = (x - centre) / extent + 0.5 in the sun's axes, for either map.
  const float scale = from.extent / to.extent;
  // At a shared centre, extents 100 to 20 give scale 5 and offset -2, so 0.5 stays 0.5 and 0.6
  // lands on the edge at 1.
  const glm::vec2 offset = (glm::vec2(from.centre) - glm::vec2(to.centre)) / to.extent + 0.5f - 0.5f * scale;
  return {scale, scale, offset.x, offset.y};
}

bool inside_map(glm::vec2 uv, int size, float margin) {
  const float m = margin / float(size);
  return uv.x > m && uv.x < 1.0f - m && uv.y > m && uv.y < 1.0f - m;
}

bool shadow_held(const CascadePlacement& c, const glm::vec3& centre, float radius, int size, float margin) {
  const glm::vec4 clip = c.view_proj * glm::vec4(centre, 1.0f);
  // The projection is orthographic, so w is 1 and no divide is needed.
  const glm::vec2 uv = glm::vec2(clip) * 0.5f + 0.5f;
  const glm::vec2 half(radius / c.extent);
  return inside_map(uv - half, size, margin) && inside_map(uv + half, size, margin);
}

ShadowReach shadow_reach(const CascadePlacement& near, int size, float margin, const glm::vec3& lo, const glm::vec3& hi) {
  glm::vec2 a(1e30f), b(-1e30f);
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
    const glm::vec4 clip = near.view_proj * glm::vec4(p, 1.0f);
    const glm::vec2 uv = glm::vec2(clip) * 0.5f + 0.5f;
    a = glm::min(a, uv);
    b = glm::max(b, uv);
  }
  if (inside_map(a, size, margin) && inside_map(b, size, margin)) return ShadowReach::near;
  // Apart from the read square (with a texel to spare either way): only the far one.
  const float m = (margin - 1.0f) / float(size), n = 1.0f - m;
  // The corners' bounding rectangle must miss the read square on some axis; doubtful boxes fall
  // through to both, which costs time but loses no shadow.
  if (b.x < m || b.y < m || a.x > n || a.y > n) return ShadowReach::far;
  return ShadowReach::both;
}

ShadowLookup shadow_lookup(const CascadePlacement& far, int far_texels, const CascadePlacement& near, int near_texels,
                           float margin) {
  const float f = float(far_texels), w = float(far_texels + near_texels), h = f;
  const float fs = f / w;  // the far square's share of the atlas's width
  ShadowLookup l;
  // Clip space -1..1 to the far square: x into its share, y and depth 0..1.
  const glm::mat4 to_atlas(glm::vec4(0.5f * fs, 0, 0, 0), glm::vec4(0, 0.5f, 0, 0), glm::vec4(0, 0, 0.5f, 0),
                           glm::vec4(0.5f * fs, 0.5f, 0.5f, 1));
  l.world_to_far = to_atlas * far.view_proj;
  l.far_clamp = {0.5f / w, 0.5f / h, (f - 0.5f) / w, (f - 0.5f) / h};
  if (near_texels <= 0) return l;  // a box of no size holds nothing
  const glm::vec4 m = map_to_map(far, near);  // far 0..1 to near 0..1
  const float n = float(near_texels);
  // The input is already an atlas place, so x is divided by the far square's share, which turns
  // the factor n / w into n / f.
  l.near_from_far = {m.x * n / f, m.y * n / h, (f + m.z * n) / w, m.w * n / h};
  // The near square's read part, margin texels in from its edge, back in far places.
  const glm::vec2 lo((f + margin) / w, margin / h), hi((f + n - margin) / w, (n - margin) / h);
  // Inverts near_from_far to carry the read part's corners back into far places.
  const glm::vec2 scale(l.near_from_far.x, l.near_from_far.y), offset(l.near_from_far.z, l.near_from_far.w);
  const glm::vec2 far_lo = (lo - offset) / scale, far_hi = (hi - offset) / scale;
  l.near_box = {0.5f * (far_lo + far_hi), 0.5f * (far_hi - far_lo)};
  return l;
}

}  // namespace bl::render
