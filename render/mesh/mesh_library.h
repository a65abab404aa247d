#pragma once
// Meshes by the name a MeshRenderer gives: a primitive, or a file in the meshes folder
// (`name.mesh`, `name.road`, `name.terrain`). Each is built once. A name that cannot be
// resolved logs one warning and stands in as a box, so the scene still shows where it is.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "render/mesh/mesh_data.h"

namespace bl::render {

class MeshLibrary {
 public:
  explicit MeshLibrary(std::filesystem::path meshes_dir) : dir_(std::move(meshes_dir)) {}
  // Never null.
  std::shared_ptr<const MeshData> get(const std::string& name);
  bool is_placeholder(const std::string& name) const { return placeholders_.count(name) > 0; }

 private:
  std::shared_ptr<const MeshData> load(const std::string& name);
  std::filesystem::path dir_;
  std::map<std::string, std::shared_ptr<const MeshData>> meshes_;
  std::map<std::string, bool> placeholders_;
};

}  // namespace bl::render
