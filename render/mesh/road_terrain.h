#pragma once
// Geometry that levels describe as data: a road ribbon along a polyline and a terrain height field.
#include <string>
#include <vector>

#include "render/mesh/mesh_data.h"

namespace bl::render {

struct RoadSpec {
  std::vector<glm::vec3> points;  // the centre line, in driving order
  float width = 7.0f;
  float metres_per_repeat = 10.0f;  // the texture repeats along the road every this many metres
};

// A flat ribbon `width` wide along the centre line, mitred at the bends, facing up. Fewer than
// two distinct points give an empty mesh.
MeshData make_road(const RoadSpec& def);

struct TerrainSpec {
  int columns = 0, rows = 0;    // height samples along x and z
  float cell_size = 1.0f;       // metres between samples
  std::vector<float> heights;   // rows * columns, row by row (z), x fastest
  float metres_per_repeat = 10.0f;
};

// A height field with its corner sample at the origin, spanning +x and +z. Returns an empty mesh
// when the sizes do not match the heights.
MeshData make_terrain(const TerrainSpec& def);

}  // namespace bl::render
