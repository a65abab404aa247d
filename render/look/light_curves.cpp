#include "render/look/light_curves.h"

#include <algorithm>
#include <cmath>

namespace bl::render {

float srgb_to_linear_exact(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float linear_to_srgb_exact(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Both keep the exact curve's straight toe; above it, x^2.4 is x^2 times a fit of x^0.4 in roots of
// x, and x^(1/2.4) a fit in the square, fourth and eighth roots.
float srgb_to_linear(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  if (c <= 0.04045f) return c / 12.92f;
  float x = (c + 0.055f) / 1.055f, s1 = std::sqrt(x), s2 = std::sqrt(s1);
  return x * x * (0.79246530f * s1 + 0.27574867f * s2 - 0.06859544f * x);
}

float linear_to_srgb(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  if (c <= 0.0031308f) return c * 12.92f;
  float s1 = std::sqrt(c), s2 = std::sqrt(s1), s3 = std::sqrt(s2);
  return std::clamp(0.585122381f * s1 + 0.783140355f * s2 - 0.368262736f * s3, 0.0f, 1.0f);
}

glm::vec3 srgb_to_linear(glm::vec3 c) { return {srgb_to_linear(c.r), srgb_to_linear(c.g), srgb_to_linear(c.b)}; }
glm::vec3 linear_to_srgb(glm::vec3 c) { return {linear_to_srgb(c.r), linear_to_srgb(c.g), linear_to_srgb(c.b)}; }

// A rational fit of the filmic curve used across the film and games industry:
// x (2.51 x + 0.03) / (x (2.43 x + 0.59) + 0.14).
float tone_map(float x) {
  x = std::max(x, 0.0f);
  return x * (2.51f * x + 0.03f) / (x * (2.43f * x + 0.59f) + 0.14f);
}

// The curve maps the light's luminance and the colour keeps its hue: mapping each channel would
// let the curve's toe deepen the weaker channels of a dim colour, turning grey-blue shade navy.
glm::vec3 tone_map(glm::vec3 x) {
  x = glm::max(x, glm::vec3(0.0f));
  float l = 0.2126f * x.r + 0.7152f * x.g + 0.0722f * x.b;
  float t = tone_map(l);
  glm::vec3 c = x * (t / std::max(l, 1e-6f));
  // A channel past full: the hue is kept at full brightness (a red lamp stays red) ...
  float peak = std::max({c.r, c.g, c.b});
  if (peak > 1.0f) c /= peak;
  // ... and only light near the curve's ceiling turns white, as it does on film.
  return glm::mix(c, glm::vec3(1.0f), std::clamp((t - 0.8f) * 5.0f, 0.0f, 1.0f));
}

float inverse_tone_map(float y) {
  // y (2.43 x^2 + 0.59 x + 0.14) = 2.51 x^2 + 0.03 x: a quadratic in x, its positive root.
  y = std::clamp(y, 0.0f, kToneMapCeiling * 0.999f);
  float a = 2.43f * y - 2.51f, b = 0.59f * y - 0.03f, c = 0.14f * y;
  float disc = std::max(b * b - 4.0f * a * c, 0.0f);
  return std::max((-b - std::sqrt(disc)) / (2.0f * a), 0.0f);
}

glm::vec3 scene_light_for_display(glm::vec3 srgb, float exposure) {
  glm::vec3 display = srgb_to_linear(srgb);
  float l = 0.2126f * display.r + 0.7152f * display.g + 0.0722f * display.b;
  if (l <= 0.0f) return glm::vec3(0.0f);
  return display * (inverse_tone_map(l) / l / std::max(exposure, 1e-4f));
}

float fresnel(float cos_view, float f0) {
  float k = 1.0f - std::clamp(cos_view, 0.0f, 1.0f);
  float k2 = k * k;
  return f0 + (1.0f - f0) * k2 * k2 * k;
}

}  // namespace bl::render
