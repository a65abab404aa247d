#include "render/input/device_orientation.h"

#include <cmath>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace bl::render {
namespace {

constexpr double kStandardGravity = 9.80665;  // as SDL reports it
constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;

std::optional<glm::vec3> latest;

}  // namespace

glm::vec3 gravity_from_orientation(double beta_degrees, double gamma_degrees) {
  // The page's angles turn the device from lying flat, screen up (about x by beta, then about the
  // turned y by gamma); at rest the accelerometer reads "up" in the device's axes.
  const double b = beta_degrees * kRadPerDeg, g = gamma_degrees * kRadPerDeg;
  return glm::vec3(float(-std::cos(b) * std::sin(g) * kStandardGravity), float(std::sin(b) * kStandardGravity),
                   float(std::cos(b) * std::cos(g) * kStandardGravity));
}

std::optional<glm::vec3> page_gravity() { return latest; }

}  // namespace bl::render

#ifdef __EMSCRIPTEN__
// Called by the page (app/browser/device_tilt.js) for every deviceorientation event with angles.
extern "C" EMSCRIPTEN_KEEPALIVE void bl_device_orientation(double beta_degrees, double gamma_degrees) {
  bl::render::latest = bl::render::gravity_from_orientation(beta_degrees, gamma_degrees);
}
#endif
