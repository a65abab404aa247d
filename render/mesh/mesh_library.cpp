/*
 * Resolves a mesh name to shared geometry and remembers the outcome. A lookup that misses the map
 * goes to load, which tries primitives first, then models, then a file in the meshes folder.
 * Failures there end in a box, with the name marked in placeholders_. The box is stored like a
 * real mesh, so a bad name is not loaded or warned about again.
 */
#include "render/mesh/mesh_library.h"

#include <fstream>
#include <sstream>

#include "platform/log/log.h"
#include "render/mesh/mesh_file.h"
#include "render/mesh/primitives.h"

namespace bl::render {

std::shared_ptr<const MeshData> MeshLibrary::get(const std::string& name) {
  auto it = meshes_.find(name);
  if (it != meshes_.end()) return it->second;
  return meshes_[name] = load(name);
}

std::shared_ptr<const MeshData> MeshLibrary::load(const std::string& name) {
  if (auto p = make_primitive(name)) return std::make_shared<MeshData>(std::move(*p));
  if (ModelLibrary::is_model_name(name)) {
    if (auto part = models_.part_mesh(name)) return part;
    // A whole model reaches here only when it cannot be drawn: its warning is logged already.
    if (!models_.parts(name)) {
      placeholders_[name] = true;
      return std::make_shared<MeshData>(make_box());
    }
    log::warn("mesh '{}': a model, drawn by its parts; drawing a box in its place", name);
    placeholders_[name] = true;
    return std::make_shared<MeshData>(make_box());
  }
  // Shared exit for the file route: logs the reason, marks the name and hands back the box.
  auto fallback = [&](const std::string& why) {
    log::warn("mesh '{}': {}; drawing a box in its place", name, why);
    placeholders_[name] = true;
    return std::make_shared<MeshData>(make_box());
  };
  // Names come from scene files: keep them inside the meshes folder.
  std::filesystem::path rel(name);
  // Joining an absolute path would discard dir_, and ".." could climb out of it, so this test must
  // come before the join.
  if (rel.is_absolute() || name.find("..") != std::string::npos) return fallback("not a file name in the meshes folder");
  std::filesystem::path file = dir_ / rel;
  std::ifstream in(file, std::ios::binary);
  if (!in) return fallback("no such primitive or file " + file.string());
  MeshReadResult r;
  // The extension is matched exactly, so upper case ".MESH" counts as an unknown type.
  std::string ext = rel.extension().string();
  if (ext == ".mesh") {
    r = read_mesh_text(in, file.string());
  } else {
    std::stringstream text;
    text << in.rdbuf();
    if (ext == ".road") r = read_road_json(text.str(), file.string());
    else if (ext == ".terrain") r = read_terrain_json(text.str(), file.string());
    else r.error = "unknown mesh file type '" + ext + "' (use .mesh, .road or .terrain)";
  }
  if (!r.error.empty()) return fallback(r.error);
  return std::make_shared<MeshData>(std::move(r.mesh));
}

}  // namespace bl::render
