#include "render/model/model_library.h"

#include <algorithm>
#include <set>

#include "platform/log/log.h"

namespace bl::render {
namespace {

// The image a material shows: a glowing one its emission's, when it has one.
int shown_image(const GltfMaterial& g) { return g.glows() && g.emissive_image >= 0 ? g.emissive_image : g.base_image; }

// A masked material's image with its alpha cut to all or nothing: the lit shader drops texels
// with (almost) no alpha, so the cut-out draws exactly where glTF's alpha test would keep it.
GltfImage masked(const GltfImage& im, float factor_alpha, float cutoff) {
  GltfImage out = im;
  for (size_t i = 3; i < out.rgba.size(); i += 4)
    out.rgba[i] = float(out.rgba[i]) / 255.0f * factor_alpha >= cutoff ? 255 : 0;
  return out;
}

}  // namespace

const ModelLibrary::File& ModelLibrary::file(const std::string& file_name) {
  auto it = files_.find(file_name);
  if (it != files_.end()) return it->second;
  File& f = files_[file_name];
  GltfReadResult r = read_glb(assets_dir_ / file_name);
  if (!r.error.empty()) {
    f.error = r.error;
    return f;
  }
  GltfModel& m = r.model;
  for (size_t i = 0; i < m.images.size(); ++i)
    if (image_sink_ && !m.images[i].rgba.empty()) image_sink_(file_name + "/image" + std::to_string(i), m.images[i]);
  std::set<std::string> taken;
  for (size_t i = 0; i < m.materials.size(); ++i) {
    std::string n = m.materials[i].name;
    if (!taken.insert(n).second) taken.insert(n += "." + std::to_string(i));  // glTF allows twins
    f.material_names.push_back(file_name + "/" + n);
  }
  f.materials = std::move(m.materials);
  for (size_t i = 0; i < f.materials.size(); ++i) {
    const GltfMaterial& g = f.materials[i];
    int im = shown_image(g);
    if (g.alpha != AlphaMode::mask || im < 0 || m.images[size_t(im)].rgba.empty()) continue;
    f.mask_textures[i] = file_name + "/image" + std::to_string(im) + ".mask" + std::to_string(i);
    if (image_sink_) image_sink_(f.mask_textures[i], masked(m.images[size_t(im)], g.base_color.a, g.alpha_cutoff));
  }
  for (size_t mi = 0; mi < m.meshes.size(); ++mi) {
    auto& parts = f.meshes.emplace_back();
    for (size_t pi = 0; pi < m.meshes[mi].size(); ++pi) {
      std::string name = file_name + "@" + std::to_string(mi) + "." + std::to_string(pi);
      part_meshes_[name] = std::make_shared<MeshData>(std::move(m.meshes[mi][pi].mesh));
      parts.emplace_back(name, m.meshes[mi][pi].material);
    }
  }
  f.nodes = std::move(m.nodes);
  f.roots = std::move(m.roots);
  register_materials(file_name, f);
  return f;
}

void ModelLibrary::register_materials(const std::string& file_name, const File& f) {
  for (size_t i = 0; i < f.materials.size(); ++i) {
    const GltfMaterial& g = f.materials[i];
    Material m;
    m.name = f.material_names[i];
    m.color = g.base_color;
    if (g.glows()) {
      // The game's glow lights a material's bright texels in their own colour, so a glowing
      // material shows its emission where that is brighter than its base colour.
      m.emissive = true;
      m.emission = g.emissive;
      m.color = glm::vec4(glm::max(glm::vec3(g.base_color), g.emissive), g.base_color.a);
    }
    auto mask = f.mask_textures.find(i);
    if (mask != f.mask_textures.end()) m.textures["_MainTex"] = mask->second;
    else if (int image = shown_image(g); image >= 0) m.textures["_MainTex"] = file_name + "/image" + std::to_string(image);
    material(m.name) = m;
    registered_.emplace_back(m.name, m);
  }
}

void ModelLibrary::keep_materials() {
  if (registered_.empty() || material_exists(registered_.front().first)) return;
  for (auto& [name, m] : registered_) material(name) = m;
}

void ModelLibrary::add_parts(const File& f, int node, const glm::mat4& frame, std::vector<ModelPart>& out) const {
  const GltfNode& n = f.nodes[size_t(node)];
  if (n.mesh >= 0)
    for (const auto& [mesh, mat] : f.meshes[size_t(n.mesh)]) {
      ModelPart p;
      p.mesh = mesh;
      p.local = frame;
      if (mat >= 0) {
        const GltfMaterial& g = f.materials[size_t(mat)];
        p.material = f.material_names[size_t(mat)];
        p.color = material(p.material).color;
        p.paint = g.name == kPaintMaterial;
        p.blend = g.alpha == AlphaMode::blend;
        // Opaque and masked materials draw solid (a masked texture carries its cut-out); a masked
        // material without a texture is all kept or all cut.
        if (!p.blend) p.color.a = g.alpha == AlphaMode::mask && g.base_image < 0 && g.base_color.a < g.alpha_cutoff ? 0.0f : 1.0f;
      }
      out.push_back(std::move(p));
    }
  for (int c : n.children) add_parts(f, c, frame * f.nodes[size_t(c)].local, out);
}

const std::vector<ModelPart>* ModelLibrary::parts(const std::string& name) {
  auto it = expansions_.find(name);
  if (it != expansions_.end()) return it->second ? &*it->second : nullptr;
  std::optional<std::vector<ModelPart>>& slot = expansions_[name];
  auto fail = [&](const std::string& why) -> const std::vector<ModelPart>* {
    log::warn("model '{}': {}; drawing a box in its place", name, why);
    return nullptr;
  };
  size_t hash = name.find('#');
  std::string file_name = name.substr(0, hash);
  // Names come from scene files: keep them inside the assets folder.
  std::filesystem::path rel(file_name);
  if (!is_model_name(name) || rel.is_absolute() || file_name.find("..") != std::string::npos ||
      rel.extension() != ".glb")
    return fail("not a .glb file name in the models folder");
  const File& f = file(file_name);
  if (!f.error.empty()) return fail(f.error);
  std::vector<ModelPart> parts;
  if (hash == std::string::npos) {
    for (int r : f.roots) add_parts(f, r, f.nodes[size_t(r)].local, parts);
  } else {
    std::string node = name.substr(hash + 1);
    auto found = std::find_if(f.nodes.begin(), f.nodes.end(), [&](const GltfNode& n) { return n.name == node; });
    if (found == f.nodes.end()) return fail("no node '" + node + "' in " + file_name);
    add_parts(f, int(found - f.nodes.begin()), glm::mat4(1.0f), parts);
  }
  if (parts.empty()) return fail("nothing to draw");
  slot = std::move(parts);
  return &*slot;
}

std::shared_ptr<const MeshData> ModelLibrary::part_mesh(const std::string& name) const {
  auto it = part_meshes_.find(name);
  return it == part_meshes_.end() ? nullptr : it->second;
}

}  // namespace bl::render
