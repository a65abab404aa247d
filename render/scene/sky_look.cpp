#include "render/scene/sky_look.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <vector>

namespace bl::render {
namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

bool read_color(const nlohmann::json& j, const char* key, glm::vec3& out) {
  if (!j.contains(key) || !j[key].is_array() || j[key].size() < 3) return false;
  for (int i = 0; i < 3; ++i)
    if (!j[key][size_t(i)].is_number()) return false;
  out = {j[key][0].get<float>(), j[key][1].get<float>(), j[key][2].get<float>()};
  return true;
}

SkyLook by_name(const std::string& name) {
  std::string n = lower(name);
  if (n.find("night") != std::string::npos) return night_sky();
  if (n.find("rain") != std::string::npos || n.find("storm") != std::string::npos) return rain_sky();
  return day_sky();
}

}  // namespace

SkyLook day_sky() { return {}; }

SkyLook night_sky() {
  SkyLook s;
  s.top = {0.01f, 0.02f, 0.07f};
  s.horizon = {0.06f, 0.08f, 0.16f};
  s.ground = {0.03f, 0.03f, 0.04f};
  s.sun = false;
  s.stars = true;
  return s;
}

SkyLook rain_sky() {
  SkyLook s;
  s.top = {0.32f, 0.35f, 0.4f};
  s.horizon = {0.55f, 0.57f, 0.6f};
  s.ground = {0.25f, 0.26f, 0.27f};
  s.sun = false;
  return s;
}

SkyLook sky_look(const std::string& name, const std::filesystem::path& assets_dir) {
  static std::map<std::string, SkyLook> cache;
  static std::filesystem::path cached_dir;
  static bool loaded = false;
  if (!loaded || cached_dir != assets_dir) {
    cache.clear();
    cached_dir = assets_dir;
    loaded = true;
    std::vector<std::filesystem::path> files{assets_dir / "materials.json"};
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(assets_dir, ec)) {
      std::string f = e.path().filename().string();
      if (f.rfind("materials_", 0) == 0 && e.path().extension() == ".json") files.push_back(e.path());
    }
    for (const auto& file : files) {
      std::ifstream in(file);
      nlohmann::json j = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
      if (!j.is_object()) continue;
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_object() || !it.value().contains("sky") || !it.value()["sky"].is_object()) continue;
        const auto& s = it.value()["sky"];
        SkyLook look = by_name(it.key());
        read_color(s, "top", look.top);
        read_color(s, "horizon", look.horizon);
        read_color(s, "ground", look.ground);
        look.sun = s.value("sun", look.sun);
        look.stars = s.value("stars", look.stars);
        cache[it.key()] = look;
      }
    }
  }
  auto it = cache.find(name);
  return it != cache.end() ? it->second : by_name(name);
}

}  // namespace bl::render
