#pragma once
// glTF models by the name a MeshRenderer gives: "models/NAME.glb" (every node of the file's
// scene at its place) or "models/NAME.glb#Node" (the subtree of that node, in the node's own
// frame: its children's transforms apply, its own does not). A file is read once; its meshes
// become part meshes ("models/NAME.glb@MESH.PRIMITIVE"), its materials ordinary materials
// ("models/NAME.glb/MATERIAL") and its images textures ("models/NAME.glb/imageN"). A name that
// cannot be drawn logs one warning, and the renderer draws a box in its place.
#include <glm/glm.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/graphics/graphics.h"
#include "render/mesh/mesh_data.h"
#include "render/model/gltf_model.h"

namespace bl::render {

// The material a model's part takes the owner's colour in (a bus's livery).
inline constexpr const char* kPaintMaterial = "Paint";

// One thing a model draws: a part mesh at its place in the named frame.
struct ModelPart {
  std::string mesh;      // a part mesh name
  glm::mat4 local{1.0f};
  std::string material;  // empty: glTF's default material, plain white
  glm::vec4 color{1.0f}; // the material's colour (unused by paint)
  bool paint = false;    // coloured by the owner's material and tint instead
  bool blend = false;    // drawn in the transparent layer
};

class ModelLibrary {
 public:
  // Where decoded images go (the renderer uploads them into its texture cache).
  using ImageSink = std::function<void(const std::string& name, const GltfImage& image)>;

  explicit ModelLibrary(std::filesystem::path assets_dir) : assets_dir_(std::move(assets_dir)) {}
  void set_image_sink(ImageSink sink) { image_sink_ = std::move(sink); }
  const std::filesystem::path& assets_dir() const { return assets_dir_; }

  static bool is_model_name(std::string_view name) { return name.starts_with("models/"); }
  // A part mesh's name (what parts() hands out), not a model to expand.
  static bool is_part_name(std::string_view name) { return name.find(".glb@") != std::string_view::npos; }
  // What a model name draws; null when it cannot be drawn (warned once).
  const std::vector<ModelPart>* parts(const std::string& name);
  // A part mesh by name; null when no model loaded so far has it.
  std::shared_ptr<const MeshData> part_mesh(const std::string& name) const;
  // Registers the models' materials again if the material table no longer has them (a new game).
  void keep_materials();

 private:
  struct File {
    std::string error;  // empty: loaded
    std::vector<GltfNode> nodes;
    std::vector<int> roots;
    std::vector<std::vector<std::pair<std::string, int>>> meshes;  // part mesh name, material
    std::vector<std::string> material_names;
    std::vector<GltfMaterial> materials;
    std::map<size_t, std::string> mask_textures;  // by material: its image cut at the alpha cutoff
  };
  const File& file(const std::string& file_name);
  void register_materials(const std::string& file_name, const File& f);
  void add_parts(const File& f, int node, const glm::mat4& frame, std::vector<ModelPart>& out) const;

  std::filesystem::path assets_dir_;
  ImageSink image_sink_;
  std::map<std::string, File> files_;
  std::unordered_map<std::string, std::optional<std::vector<ModelPart>>> expansions_;
  std::unordered_map<std::string, std::shared_ptr<const MeshData>> part_meshes_;
  std::vector<std::pair<std::string, Material>> registered_;
};

}  // namespace bl::render
