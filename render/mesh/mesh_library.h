#pragma once
// Meshes by the name a MeshRenderer gives: a primitive, or a file in the meshes folder
// (`name.mesh`, `name.road`, `name.terrain`), or a part of a glTF model in the models folder
// (see render/model/model_library.h). Each is built once. A name that cannot be resolved logs
// one warning and stands in as a box, so the scene still shows where it is.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "render/mesh/mesh_data.h"
#include "render/model/model_library.h"

namespace bl::render {

class MeshLibrary {
 public:
  // Models ("models/NAME.glb") are read from the assets folder, by default the meshes folder's parent.
  explicit MeshLibrary(std::filesystem::path meshes_dir)
      : dir_(std::move(meshes_dir)), models_(dir_.parent_path()) {}
  MeshLibrary(std::filesystem::path meshes_dir, std::filesystem::path assets_dir)
      : dir_(std::move(meshes_dir)), models_(std::move(assets_dir)) {}
  // Never null.
  std::shared_ptr<const MeshData> get(const std::string& name);
  bool is_placeholder(const std::string& name) const { return placeholders_.count(name) > 0; }
  ModelLibrary& models() { return models_; }

 private:
  std::shared_ptr<const MeshData> load(const std::string& name);
  std::filesystem::path dir_;
  ModelLibrary models_;
  std::map<std::string, std::shared_ptr<const MeshData>> meshes_;
  std::map<std::string, bool> placeholders_;
};

}  // namespace bl::render
