/*
 * Reads material definitions from JSON into one table held by a runtime service, and hands out
 * references into it. A MaterialRef stores just a name and looks the entry up at each use, so a
 * change made through one renderer shows in the JSON of the others that share it. The scene look
 * is shared state too: SceneLook copies its fields into SkyState when created, and the scenario
 * root "sky" reads from there.
 */
#include "platform/graphics/graphics.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/log/log.h"
#include "platform/runtime/asset_paths.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/scenario/extensions.h"

namespace bl {

BL_REGISTER(SceneLook)
BL_REGISTER(MeshRenderer)
BL_REGISTER(Camera)
BL_REGISTER(Light)

namespace {

// A missing or malformed colour counts as absent rather than as an error, so the rest of the sky
// still loads. Entries past the third are ignored: [0.2, 0.4, 0.9, 1] gives (0.2, 0.4, 0.9).
std::optional<glm::vec3> colour(const json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_array() || j[key].size() < 3) return std::nullopt;
  for (int i = 0; i < 3; ++i)
    if (!j[key][size_t(i)].is_number()) return std::nullopt;
  return glm::vec3(j[key][0].get<float>(), j[key][1].get<float>(), j[key][2].get<float>());
}

std::optional<bool> flag(const json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_boolean()) return std::nullopt;
  return j[key].get<bool>();
}

SkyParts sky_parts(const json& s) {
  return {colour(s, "top"), colour(s, "horizon"), colour(s, "ground"), flag(s, "sun"), flag(s, "stars")};
}

struct MaterialLibrary {
  std::map<std::string, Material> materials;
  // The renderer's base materials, then those the scene tools make (materials_scenes.json from
  // the scene generator), in name order.
  MaterialLibrary() {
    const std::filesystem::path dir = assets_dir();
    load(dir / "materials.json");
    std::vector<std::filesystem::path> tools;
    // With an error code, a directory that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
      const std::string f = e.path().filename().string();
      if (f.rfind("materials_", 0) == 0 && e.path().extension() == ".json") tools.push_back(e.path());
    }
    // Directory order is unspecified, and a later file replaces materials of the same name.
    // Sorting makes the winner the same everywhere: materials_b.json beats materials_a.json, and
    // both beat materials.json.
    std::sort(tools.begin(), tools.end());
    for (const auto& file : tools) load(file);
  }

  // assets/materials.json: {"Name": {"color": [r,g,b,a], "textures": {"_MainTex": "tex"}, "emissive": false}}
  void load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return;
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      log::warn("{}: not a JSON object of materials; using plain materials", file.string());
      return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!it.value().is_object()) continue;  // comments ("note") and the like
      Material m;
      m.name = it.key();
      const json& d = it.value();
      if (d.contains("color") && d["color"].is_array() && d["color"].size() == 4)
        for (int i = 0; i < 4; ++i) m.color[i] = d["color"][size_t(i)].get<float>();
      if (d.contains("textures") && d["textures"].is_object())
        for (auto t = d["textures"].begin(); t != d["textures"].end(); ++t)
          if (t.value().is_string()) m.textures[t.key()] = t.value().get<std::string>();
      m.emissive = d.value("emissive", false);
      if (d.contains("sky") && d["sky"].is_object()) m.sky = sky_parts(d["sky"]);
      // Replaces the whole entry; nothing of an earlier definition is merged in.
      materials[m.name] = m;
    }
  }
};

// The constant exists so that its initialiser runs at program start and registers the root.
[[maybe_unused]] const bool sky_paths = [] {
  scenario::add_root("sky", [](const std::string& rest) {
    if (rest == "material") return Cursor::of(sky().sky ? json(sky().sky.name) : json(nullptr));
    if (rest == "fog") return Cursor::of(sky().fog);
    throw scenario::PathError("sky has no field '" + rest + "'");
  });
  return true;
}();

}  // namespace

Material& material(const std::string& name) {
  auto& lib = rt().service<MaterialLibrary>().materials;
  auto it = lib.find(name);
  if (it == lib.end()) {
    Material m;
    m.name = name;
    // The new entry stays in the table, so material_exists answers true for this name afterwards.
    // A std::map does not move its elements, so references handed out earlier stay valid as it
    // grows.
    it = lib.emplace(name, std::move(m)).first;
  }
  return it->second;
}

bool material_exists(const std::string& name) { return rt().service<MaterialLibrary>().materials.count(name) > 0; }

void TypeTraits<MaterialRef>::load(MaterialRef& f, const json& j, LoadContext&) {
  if (j.is_null()) { f = {}; return; }
  if (!j.is_string()) detail::type_mismatch("a material name", j);
  f.name = j.get<std::string>();
}

json material_json(const Material& m) {
  json tex = json::object(), off = json::object();
  for (auto& [k, v] : m.textures) tex[k] = v;
  for (auto& [k, v] : m.offsets) off[k] = json::array({v.x, v.y});
  return {{"$asset", m.name}, {"texture", tex}, {"textureOffset", off}};
}

// Goes through material(), so reading a reference to an unknown name also adds a plain entry for
// it.
Cursor TypeTraits<MaterialRef>::read(const MaterialRef& f) {
  if (!f) return Cursor::of(nullptr);
  return Cursor::of(material_json(material(f.name)));
}

SkyState& sky() { return rt().service<SkyState>(); }

void SceneLook::created() {
  SkyState& s = sky();
  s.sky = sky_material;
  s.fog = fog;
  s.fog_color = fog_color;
  s.fog_density = fog_density;
  s.ambient = ambient;
}

json MeshRenderer::textures_json() const {
  json j = json::object();
  if (Material* m = material.get())
    for (auto& [k, v] : m->textures) j[k] = v;
  return j;
}

json MeshRenderer::offsets_json() const {
  json j = json::object();
  if (Material* m = material.get())
    for (auto& [k, v] : m->offsets) j[k] = json::array({v.x, v.y});
  return j;
}

}  // namespace bl
