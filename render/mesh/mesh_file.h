#pragma once
// The game's own mesh file format (assets/meshes/*.mesh), a small text format that tools write
// and diffs can read:
//
//   buslane-mesh 1
//   # comment lines start with '#'
//   vertices 3
//   px py pz nx ny nz u v        (one line per vertex)
//   triangles 1
//   a b c                        ((b - a) x (c - a) points out of the surface)
//
// Roads (*.road) and terrains (*.terrain) are JSON descriptions built into meshes on load:
//   {"width": 7, "metresPerRepeat": 10, "points": [[x, y, z], ...]}
//   {"columns": 3, "rows": 2, "cellSize": 4, "metresPerRepeat": 10, "heights": [h, ...]}
#include <iosfwd>
#include <string>

#include "render/mesh/mesh_data.h"
#include "render/mesh/road_terrain.h"

namespace bl::render {

struct MeshReadResult {
  MeshData mesh;
  std::string error;  // empty on success; names the line that failed
};

MeshReadResult read_mesh_text(std::istream& in, const std::string& label);
void write_mesh_text(std::ostream& out, const MeshData& mesh);

// JSON descriptions; `error` names what is wrong.
MeshReadResult read_road_json(const std::string& text, const std::string& label);
MeshReadResult read_terrain_json(const std::string& text, const std::string& label);

}  // namespace bl::render
