#include "render/look/frame_light.h"

#include <algorithm>

#include "render/look/light_curves.h"

namespace bl::render {
namespace {

float luminance(glm::vec3 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// A colour's hue at a luminance of one, mostly grey: a blue sky cools the shade a little, a deep
// blue night sky more, without turning either blue.
glm::vec3 tint(glm::vec3 linear) {
  float l = luminance(linear);
  if (l <= 1e-5f) return glm::vec3(1.0f);
  return glm::mix(glm::vec3(1.0f), linear / l, 0.25f);
}

}  // namespace

FrameLight frame_light(const SkyLook& look, glm::vec3 ambient, float sky_light, glm::vec3 sun) {
  FrameLight f;
  f.exposure = kExposure;
  f.sky_top = scene_light_for_display(look.top, f.exposure);
  f.sky_horizon = scene_light_for_display(look.horizon, f.exposure);
  f.sky_ground = scene_light_for_display(look.ground, f.exposure);
  f.cloud = scene_light_for_display(look.cloud, f.exposure);
  // The authored ambient darkens a shaded surface as much in linear light as it did on screen; its
  // hue is kept as a ratio, which decoding each channel would exaggerate (a bluish grey, navy).
  glm::vec3 shown = glm::clamp(ambient, 0.0f, 1.0f);
  float level = luminance(shown);
  glm::vec3 a = level > 0.0f ? shown / level * srgb_to_linear(level) * sky_light : glm::vec3(0.0f);
  glm::vec3 sky_tint = tint(srgb_to_linear(glm::mix(look.horizon, look.top, 0.5f)));
  glm::vec3 ground_tint = tint(srgb_to_linear(look.ground));
  f.ambient_up = a * sky_tint * 1.3f;
  // What the ground sends back up: its share of the sky's light and of the sunshine on it.
  f.ambient_down = (a * 0.45f + glm::max(sun, 0.0f) * 0.08f) * ground_tint;
  if (look.sun) f.sun_disc = glm::max(sun, 0.0f);
  return f;
}

}  // namespace bl::render
