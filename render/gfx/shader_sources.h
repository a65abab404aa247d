#pragma once
// The renderer's shader sources, without their #version line (see shader.h).
#include <string>
#include <vector>

namespace bl::render::shaders {

// Meshes, instanced: per-vertex position, normal, uv, colour; per-instance model matrix and tint.
extern const char* const lit_vertex;
extern const char* const lit_fragment;
// lit_fragment's optional features (render/gfx/shader_variants.h), bit by bit: the sun's shadow
// tap, the lamps and headlights, the fog, the material's texture, and the mirror of glass, water
// and wet roads (the sky, the sun's glint, the lamps' streaks). The city by day has neither lamps
// nor fog, most of its pixels (roads, grass, cars) are plain colours, and most surfaces mirror nothing.
// The countryside's ground blends grass and dirt (kLitTerrain, which replaces kLitTexture's one
// texture), and rock on steep faces where there are any (kLitRock: the hills, not the level fields
// that fill most of the picture).
// With the shadow tap, a draw wholly within the near cascade reads only it, one wholly outside it
// only the far one (a pixel choosing between them costs a software rasteriser dearly).
enum LitFeature : unsigned {
  kLitShadows = 1, kLitLamps = 2, kLitFog = 4, kLitTexture = 8, kLitMirror = 16, kLitTerrain = 32, kLitRock = 64,
  kLitShadowNear = 128, kLitShadowFar = 256
};
// The lit variants a draw can ask for: one kind of surface (a texture, or the ground's blend with
// or without rock) and at most one cascade read alone.
inline bool lit_variant_drawn(unsigned f) {
  const bool ground = f & kLitTerrain;
  return !((f & kLitRock) && !ground) && !(ground && (f & kLitTexture)) &&
         (f & (kLitShadowNear | kLitShadowFar)) != (kLitShadowNear | kLitShadowFar);
}
inline const std::vector<std::string> kLitFeatureNames = {"BL_SHADOWS", "BL_LAMPS",  "BL_FOG",         "BL_TEXTURE",
                                                          "BL_MIRROR",  "BL_TERRAIN", "BL_ROCK",       "BL_SHADOW_NEAR",
                                                          "BL_SHADOW_FAR"};
// The same geometry into the sun's shadow map.
extern const char* const depth_vertex;
extern const char* const depth_fragment;
// A full-screen triangle behind everything: the sky gradient, sun, stars and clouds.
extern const char* const sky_vertex;
extern const char* const sky_fragment;
enum SkyFeature : unsigned { kSkySun = 1, kSkyStars = 2 };
inline const std::vector<std::string> kSkyFeatureNames = {"BL_SUN", "BL_STARS"};
// Fast approximate antialiasing of the drawn picture where the window has no multisampling.
extern const char* const edge_smoothing_vertex;
extern const char* const edge_smoothing_fragment;
// Rain streaks that wrap around the camera.
extern const char* const rain_vertex;
extern const char* const rain_fragment;

constexpr int kMaxLights = 8;

}  // namespace bl::render::shaders
