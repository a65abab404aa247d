/*
 * Turns slope, noise and track position into blend weights through smooth ramps between fixed
 * thresholds.
 */
#include "render/look/terrain_blend.h"

#include <algorithm>

namespace bl::render {
namespace {

float smooth_ramp(float lo, float hi, float x) {
  float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

TerrainWeights terrain_weights(float steep, float lumpy, float edge, bool track) {
  TerrainWeights w;
  // The noise shifts the edge by up to 0.15 either way; at lumpy 0.5, an edge of 0.12 gives 0.5.
  w.worn = track ? smooth_ramp(0.02f, 0.22f, edge + (lumpy - 0.5f) * 0.3f) : 0.0f;
  w.cut = track && (w.worn < 0.02f || steep > 0.5f);
  w.bare = std::max({smooth_ramp(0.74f, 0.86f, lumpy), smooth_ramp(0.2f, 0.3f, steep), w.worn});
  w.rocky = smooth_ramp(0.34f, 0.44f, steep + (lumpy - 0.5f) * 0.15f);
  return w;
}

}  // namespace bl::render
