#pragma once
// The procedural primitives a MeshRenderer names. Each fits the unit cube [-0.5, 0.5]^3 (the plane
// lies in y = 0), so a renderer's `size` is the object's extent in metres.
#include <optional>
#include <string_view>

#include "render/mesh/mesh_data.h"

namespace bl::render {

MeshData make_box();
MeshData make_cylinder(int segments = 16);
MeshData make_cone(int segments = 16);
MeshData make_sphere(int segments = 16, int rings = 10);
MeshData make_plane();
// A capsule 0.5 wide and 1 tall (the usual 1:2 proportion): size [s, s, s] is one s tall.
MeshData make_capsule(int segments = 12, int cap_rings = 4);

// The primitive of that name ("box", "cylinder", "cone", "sphere", "plane", "capsule"), if any.
std::optional<MeshData> make_primitive(std::string_view name);

}  // namespace bl::render
