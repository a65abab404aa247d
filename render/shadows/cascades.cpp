#include "render/shadows/cascades.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace bl::render {

CascadePlacement place_cascade(const glm::vec3& sun_direction, const glm::vec3& focus, float extent, int steps,
                               const CascadePlacement* depth_of) {
  const glm::vec3 dir = glm::normalize(sun_direction);
  const glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 sun_axes = glm::lookAtLH(glm::vec3(0.0f), dir, up);
  const float step = extent / float(steps);
  const glm::vec3 c(sun_axes * glm::vec4(focus, 1.0f));
  CascadePlacement p;
  p.centre = glm::round(c / step) * step;
  if (depth_of) p.centre.z = depth_of->centre.z;
  p.extent = extent;
  const glm::mat4 light_view =
      glm::translate(glm::mat4(1.0f), glm::vec3(-p.centre.x, -p.centre.y, kShadowEyeDistance - p.centre.z)) * sun_axes;
  const float h = extent * 0.5f;
  p.view_proj = glm::orthoLH_NO(-h, h, -h, h, kShadowNear, kShadowFar) * light_view;
  return p;
}

float cascade_extent(float reach, int steps) { return 2.0f * reach * float(steps) / float(steps - 1); }

glm::vec4 map_to_map(const CascadePlacement& from, const CascadePlacement& to) {
  // uv = (x - centre) / extent + 0.5 in the sun's axes, for either map.
  const float scale = from.extent / to.extent;
  const glm::vec2 offset = (glm::vec2(from.centre) - glm::vec2(to.centre)) / to.extent + 0.5f - 0.5f * scale;
  return {scale, scale, offset.x, offset.y};
}

bool inside_map(glm::vec2 uv, int size, float margin) {
  const float m = margin / float(size);
  return uv.x > m && uv.x < 1.0f - m && uv.y > m && uv.y < 1.0f - m;
}

bool shadow_held(const CascadePlacement& c, const glm::vec3& centre, float radius, int size, float margin) {
  const glm::vec4 clip = c.view_proj * glm::vec4(centre, 1.0f);
  const glm::vec2 uv = glm::vec2(clip) * 0.5f + 0.5f;
  const glm::vec2 half(radius / c.extent);
  return inside_map(uv - half, size, margin) && inside_map(uv + half, size, margin);
}

}  // namespace bl::render
