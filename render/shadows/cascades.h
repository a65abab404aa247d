#pragma once
// Where the sun's two shadow cascades lie: a wide one over the whole shadowed distance and a small
// sharp one round what the camera looks at. Both share the sun's axes and depth range, so a point's
// place in the near map is its place in the far one scaled and shifted, and its depth the same: the
// lit pass projects once and reads one map of the two. Plain math, tested without a window.
#include <glm/glm.hpp>

namespace bl::render {

// One cascade's square in the sun's view.
struct CascadePlacement {
  glm::mat4 view_proj{1.0f};  // world to the map's clip space (x, y and depth in -1..1)
  glm::vec3 centre{0.0f};     // the square's centre in the sun's axes, snapped to whole steps
  float extent = 0.0f;        // metres across the square
};

// The sun's camera: this far up the sunbeam from the middle of the square, seeing this deep.
inline constexpr float kShadowEyeDistance = 250.0f, kShadowNear = 1.0f, kShadowFar = 500.0f;

// The square of side `extent` round `focus`, moved on only in whole steps of extent / steps: while
// the focus stays within a step the square stays put, so what it holds of the static casters can be
// kept, and as `steps` divides the map's texels evenly (a power of two) the shadows do not crawl
// when it moves on.
// `depth_of` (optional) lends its depth range: a cascade placed with another's reads the same
// depth for a point as that one does.
CascadePlacement place_cascade(const glm::vec3& sun_direction, const glm::vec3& focus, float extent, int steps,
                               const CascadePlacement* depth_of = nullptr);

// The square side that keeps at least `reach` metres round the focus inside the square wherever the
// focus lies within its step: reach * 2 plus one step.
float cascade_extent(float reach, int steps);

// Maps a point's 0..1 place in `from`'s map to its 0..1 place in `to`'s: xy scale, then xy offset.
glm::vec4 map_to_map(const CascadePlacement& from, const CascadePlacement& to);

// Whether a 0..1 place in a map of `size` texels lies at least `margin` texels inside its edge,
// where its linear filter reads only the map's own texels. The same test the lit pass makes to pick
// the near cascade.
bool inside_map(glm::vec2 uv, int size, float margin);

// Whether the whole shadow a caster (its bounding sphere) can throw on anything falls where the
// lit pass reads this cascade's map (of `size` texels, read `margin` texels inside its edge):
// under the sun's parallel light a shadow lies within its caster's outline in the map, so a wider
// cascade need not draw such a caster at all.
bool shadow_held(const CascadePlacement& c, const glm::vec3& centre, float radius, int size, float margin);

// Which cascades the pixels of a draw (a world box) read: only the near one when the whole box
// lies where it is read (`margin` texels inside the edge of its `size`), only the far one when
// none of it does, else either, pixel by pixel.
enum class ShadowReach { near, far, both };
ShadowReach shadow_reach(const CascadePlacement& near, int size, float margin, const glm::vec3& lo, const glm::vec3& hi);

// Where the lit pass reads the cascades in their atlas (one depth texture: the far square of
// `far_texels` at its left, the near one of `near_texels` beside it at the bottom, so a pixel reads
// either with the same 2D tap): what the vertex shader's matrix and the pixel's few steps need.
// The far square's outermost ring of texels is kept clear (nothing cast there), so a place past
// it, clamped onto the ring, reads as sunlit without a test of its own.
struct ShadowLookup {
  glm::mat4 world_to_far{1.0f};  // world to the far square's place in the atlas (x, y) and depth (0..1)
  glm::vec4 far_clamp{0.0f};     // the far square's clear ring, texel centres: least xy, most zw
  glm::vec4 near_box{0.0f};      // where the near square is read, in far places: centre xy, half size zw
  glm::vec4 near_from_far{0.0f}; // a far place to the near square's: xy scale, zw offset
};
// `margin`: how many texels inside its edge the near square is read, where its linear filter
// stays on its own texels. Without a near square (0 texels) nothing reads it.
ShadowLookup shadow_lookup(const CascadePlacement& far, int far_texels, const CascadePlacement& near, int near_texels,
                           float margin);

}  // namespace bl::render
