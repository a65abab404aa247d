#pragma once
// The renderer's shader sources, without their #version line (see shader.h).
namespace bl::render::shaders {

// Meshes, instanced: per-vertex position, normal, uv, colour; per-instance model matrix and tint.
extern const char* const lit_vertex;
extern const char* const lit_fragment;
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
