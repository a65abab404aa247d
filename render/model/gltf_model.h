#pragma once
// A glTF 2.0 binary (.glb) read into the game's own terms: meshes in the game's left-handed axes
// with its winding, the node tree, materials, decoded images, skins and animations. Cameras and
// lights are not kept.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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
  // A skinned primitive's four joints (indices into its skin's joint list) and weights (summing to
  // 1) per vertex; empty when the primitive is not skinned.
  std::vector<glm::vec4> joints, weights;
};

struct GltfNode {
  std::string name;
  glm::mat4 local{1.0f};  // relative to its parent, in the game's axes
  // The same as translation, rotation and scale (what animations replace), in the game's axes.
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  int mesh = -1;
  int skin = -1;
  std::vector<int> children;
};

struct GltfSkin {
  std::vector<int> joints;               // nodes
  std::vector<glm::mat4> inverse_bind;   // one a joint, in the game's axes
};

// One animated property of one node: keys at `times` (seconds, rising), values as vec4 (xyz for
// translation and scale; a rotation's x, y, z, w). Cubic spline keys keep their values and play
// linearly.
struct GltfChannel {
  enum class Path { translation, rotation, scale };
  enum class Interpolation { linear, step };
  int node = -1;
  Path path = Path::rotation;
  Interpolation interpolation = Interpolation::linear;
  std::vector<float> times;
  std::vector<glm::vec4> values;
};

struct GltfAnimation {
  std::string name;
  std::vector<GltfChannel> channels;
  float duration = 0.0f;  // the last key's time
};

struct GltfModel {
  std::vector<std::vector<GltfPrimitive>> meshes;
  std::vector<GltfNode> nodes;
  std::vector<int> roots;  // the nodes of the default scene
  std::vector<GltfMaterial> materials;
  std::vector<GltfImage> images;
  std::vector<GltfSkin> skins;
  std::vector<GltfAnimation> animations;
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
// The same mirror for a rotation: x stays, y and z turn the other way.
inline glm::quat mirror_x(const glm::quat& q) { return glm::quat(q.w, q.x, -q.y, -q.z); }

}  // namespace bl::render
