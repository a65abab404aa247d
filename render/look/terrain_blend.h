#pragma once
// How the countryside's ground shader (BL_TERRAIN in render/gfx/shader_sources.cpp) shares a pixel
// between grass, dirt and rock, on the CPU beside its GLSL so the thresholds can be checked: keep
// the two alike.
namespace bl::render {

struct TerrainWeights {
  float bare = 0.0f;   // dirt over the grass: patches, slopes, the worn track
  float rocky = 0.0f;  // rock over both
  float worn = 0.0f;   // the track's share of it
  bool cut = false;    // past a track's ragged edge, or its thin sides: the ground beneath shows instead
};

// `steep`: 1 - |normal.y| (0 level, 1 a vertical face). `lumpy`: the ground's noise, 0..1 with
// the dirt texture's grain in it. `edge`: across a track, 0 at its sides, 1 down its middle.
// `track`: the surface is a track laid over the ground.
TerrainWeights terrain_weights(float steep, float lumpy, float edge, bool track);

}  // namespace bl::render
