/*
 * Sorts a material by matching words in the lower-cased last part of its name; where nothing
 * matches, the defaults stay.
 */
#include "render/look/surface_look.h"

#include <algorithm>
#include <cctype>

namespace bl::render {
namespace {

// A name without a slash is kept whole; "models/bus.glb/Windscreen" becomes "windscreen".
std::string own_name(const std::string& material) {
  std::string n = material.substr(material.rfind('/') == std::string::npos ? 0 : material.rfind('/') + 1);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return n;
}

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

SurfaceLook surface_look(const std::string& material_name) {
  const std::string n = own_name(material_name);
  SurfaceLook look;
  // Fibreglass is a painted shell, and a building's windows are a whole facade's texture.
  bool glass = (has(n, "glass") && !has(n, "fibreglass")) || has(n, "windscreen") || n == "window" ||
               n == "shopwindow" || n == "bus_windows";
  if (glass) look.reflectance = 0.04f;
  // Tested after glass, so a name holding both words ends at 0.02.
  if (has(n, "water")) look.reflectance = 0.02f;
  // Independent of each other: a name with "road" and "track" in it sets both flags.
  look.paved = has(n, "road") || has(n, "asphalt");
  look.worn = has(n, "track");
  return look;
}

}  // namespace bl::render
