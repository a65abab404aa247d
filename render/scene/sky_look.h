#pragma once
// How a sky material looks: gradient colours, sun disc and stars. A sky material in
// assets/materials.json may say so itself ({"sky": {"top": [..], "horizon": [..], "ground": [..],
// "sun": true, "stars": false}}); otherwise its name picks the day, night or rain look. Scene
// tools may keep their materials in assets/materials_<tool>.json beside the renderer's own.
#include <glm/glm.hpp>

#include <filesystem>
#include <string>

namespace bl::render {

struct SkyLook {
  glm::vec3 top{0.22f, 0.45f, 0.85f};
  glm::vec3 horizon{0.7f, 0.82f, 0.95f};
  glm::vec3 ground{0.35f, 0.36f, 0.34f};
  bool sun = true;
  bool stars = false;
};

SkyLook day_sky();
SkyLook night_sky();
SkyLook rain_sky();

// The look of the sky material `name`, from the materials files in `assets_dir`
// (materials.json and materials_*.json, read once) or from its name.
SkyLook sky_look(const std::string& name, const std::filesystem::path& assets_dir);

}  // namespace bl::render
