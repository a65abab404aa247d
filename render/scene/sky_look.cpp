/*
 * Picks a whole look from the material's name, then lets the material's own sky parts replace
 * single fields. Clouds have no such part here, so they stay as the name chose them.
 */
#include "render/scene/sky_look.h"

#include <algorithm>
#include <string>

namespace bl::render {
namespace {

std::string lower(std::string s) {
  // Taken as unsigned char because std::tolower is undefined for negative values other than EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

SkyLook by_name(const std::string& name) {
  std::string n = lower(name);
  // Night is tested first, so "RainyNight" gets the night look; a name that matches nothing gets
  // day.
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
  s.cloud = {0.05f, 0.06f, 0.1f};
  s.cloud_cover = 0.3f;
  return s;
}

SkyLook rain_sky() {
  SkyLook s;
  s.top = {0.32f, 0.35f, 0.4f};
  s.horizon = {0.55f, 0.57f, 0.6f};
  s.ground = {0.25f, 0.26f, 0.27f};
  s.sun = false;
  s.cloud = {0.42f, 0.44f, 0.47f};
  s.cloud_cover = 0.85f;
  return s;
}

SkyLook sky_look(const Material& material) {
  SkyLook look = by_name(material.name);
  if (!material.sky) return look;
  const SkyParts& s = *material.sky;
  // Each part stands alone: a night material that sets only its top colour keeps the night horizon
  // and stars.
  look.top = s.top.value_or(look.top);
  look.horizon = s.horizon.value_or(look.horizon);
  look.ground = s.ground.value_or(look.ground);
  look.sun = s.sun.value_or(look.sun);
  look.stars = s.stars.value_or(look.stars);
  return look;
}

}  // namespace bl::render
