#pragma once
// The renderer's shader sources, without their #version line (see shader.h).
#include <string>

namespace bl::render::shaders {

// Meshes, instanced: per-vertex position, normal, uv, colour; per-instance model matrix and tint.
extern const char* const lit_vertex;
extern const char* const lit_fragment;
// What a view of the lit shader computes. A software rasteriser runs both sides of every branch
// for every pixel, so the sun's shadow tap, the lamps and the fog are compiled in only where a
// view has them (the city by day has neither lamps nor fog).
struct LitFeatures {
  bool shadows = true, lamps = true, fog = true;
  int index() const { return (shadows ? 1 : 0) | (lamps ? 2 : 0) | (fog ? 4 : 0); }
};
constexpr int kLitVariants = 8;
// The #define lines that select those features in lit_fragment.
std::string lit_defines(LitFeatures f);
// The same geometry into the sun's shadow map.
extern const char* const depth_vertex;
extern const char* const depth_fragment;
// A full-screen triangle behind everything: the sky gradient, sun and stars.
extern const char* const sky_vertex;
extern const char* const sky_fragment;
// Rain streaks that wrap around the camera.
extern const char* const rain_vertex;
extern const char* const rain_fragment;

constexpr int kMaxLights = 8;

}  // namespace bl::render::shaders
