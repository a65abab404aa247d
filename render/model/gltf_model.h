#pragma once
// A glTF 2.0 binary (.glb) read into the game's own terms: meshes in the game's left-handed axes
// with its winding, the node tree, materials and decoded images. Only what the renderer draws is
// kept: no cameras, lights, skins or animations (nothing the game models is skinned yet).
#include <glm/glm.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "render/mesh/mesh_data.h"

namespace bl::render {

enum class AlphaMode { opaque, mask, blend };

struct GltfImage {
  std::string name;
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // top row first, as glTF's texture coordinates expect
  // How the first texture that shows it samples it.
  bool repeat = true;
  bool nearest = false;  // magnified to sharp texels
};

// Colours are display values like the game's own materials (glTF's factors are linear).
struct GltfMaterial {
  std::string name;
  glm::vec4 base_color{1.0f};
  int base_image = -1;  // into GltfModel::images; -1: none
  glm::vec3 emissive{0.0f};
  int emissive_image = -1;
  AlphaMode alpha = AlphaMode::opaque;
  float alpha_cutoff = 0.5f;
  float metallic = 1.0f, roughness = 1.0f;  // read, not drawn: the lit shader has no highlight
  bool double_sided = false;
  bool glows() const { return emissive.r + emissive.g + emissive.b > 0.0f; }
};

struct GltfPrimitive {
  MeshData mesh;
  int material = -1;  // -1: glTF's default material (plain white)
};

struct GltfNode {
  std::string name;
  glm::mat4 local{1.0f};  // relative to its parent, in the game's axes
  int mesh = -1;
  std::vector<int> children;
};

struct GltfModel {
  std::vector<std::vector<GltfPrimitive>> meshes;
  std::vector<GltfNode> nodes;
  std::vector<int> roots;  // the nodes of the default scene
  std::vector<GltfMaterial> materials;
  std::vector<GltfImage> images;
  // The first node of that name, or -1.
  int find_node(const std::string& name) const;
};

struct GltfReadResult {
  GltfModel model;
  std::string error;  // empty: read
};

// Reads a .glb. Everything must be inside the file itself: a buffer or image that points at
// another file (or a URL) is refused, so a model cannot read what lies beside it.
GltfReadResult read_glb(const std::filesystem::path& file);
GltfReadResult read_glb_bytes(const std::vector<unsigned char>& bytes);

// glTF is right-handed, the game left-handed: x is mirrored, so a transform M becomes S M S.
glm::mat4 mirror_x(const glm::mat4& m);

}  // namespace bl::render
