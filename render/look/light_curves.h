#pragma once
// The curves the lit and sky shaders apply to every pixel, on the CPU: the same formulas as the
// GLSL in shader_sources.cpp (kept side by side there), so tests can hold them to their limits and
// the renderer can work out, for instance, which linear colour the sky needs to show as authored.
//
// Colours in materials, textures and sky looks are authored as they should look on screen (sRGB);
// the shaders light in linear light, tone map with a filmic curve and encode to sRGB at the end.
#include <glm/glm.hpp>

namespace bl::render {

// sRGB's exact transfer curves (IEC 61966-2-1).
float srgb_to_linear_exact(float c);
float linear_to_srgb_exact(float c);

// The shaders' fast forms of the same curves, made of square roots (a power costs several times as
// much on a software rasteriser). Both stay within a fraction of an 8-bit step of the exact curve.
float srgb_to_linear(float c);
float linear_to_srgb(float c);
glm::vec3 srgb_to_linear(glm::vec3 c);
glm::vec3 linear_to_srgb(glm::vec3 c);

// The filmic tone map: linear scene light (0 .. unbounded) to display light in [0, 1): a toe that
// deepens the darks a little, mid tones nearly as they were, and a shoulder that rolls bright
// light (the sun, a lamp's glow) off instead of clipping it. A colour is mapped by its luminance,
// keeping its hue at full brightness where a channel would pass it; only light near the ceiling
// turns white.
float tone_map(float x);
glm::vec3 tone_map(glm::vec3 x);
// The scene light that tone maps to `y` (0 <= y < the curve's ceiling); y past it gives a large value.
float inverse_tone_map(float y);
// The curve's limit for unbounded light.
constexpr float kToneMapCeiling = 2.51f / 2.43f;

// Linear scene light for a colour that must show on screen as authored (sRGB), once the frame's
// exposure and the tone map have been applied: the sky's gradient, the fog that fades into it.
glm::vec3 scene_light_for_display(glm::vec3 srgb, float exposure);

// Schlick's approximation of the share of light a surface reflects at `cos_view` (the cosine
// between the normal and the direction to the eye) given its reflectance head on, f0.
float fresnel(float cos_view, float f0);

}  // namespace bl::render
