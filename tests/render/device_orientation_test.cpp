// A page's orientation angles read as the accelerometer would: tilt steering in a browser is the
// phone's (tests/web/browser_smoke.js steers the bus with them).
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "render/input/device_orientation.h"

namespace bl::render {
namespace {

constexpr float kG = 9.80665f;

TEST(DeviceOrientation, AnglesReadAsGravityInTheDevicesAxes) {
  struct Case {
    double beta, gamma;
    glm::vec3 reads;
    const char* held;
  };
  const Case cases[] = {
      {0, 0, {0, 0, kG}, "flat, screen up"},
      {90, 0, {0, kG, 0}, "upright, top edge up"},
      {-90, 0, {0, -kG, 0}, "upright, top edge down"},
      {180, 0, {0, 0, -kG}, "flat, screen down"},
      {0, 90, {-kG, 0, 0}, "on its right edge"},
      {0, -90, {kG, 0, 0}, "on its left edge"},
      {0, 30, {-kG / 2, 0, kG * 0.8660254f}, "flat, right edge 30 degrees down"},
      {30, 0, {0, kG / 2, kG * 0.8660254f}, "top edge 30 degrees up"},
  };
  for (const Case& c : cases) {
    glm::vec3 g = gravity_from_orientation(c.beta, c.gamma);
    EXPECT_NEAR(g.x, c.reads.x, 1e-4f) << c.held;
    EXPECT_NEAR(g.y, c.reads.y, 1e-4f) << c.held;
    EXPECT_NEAR(g.z, c.reads.z, 1e-4f) << c.held;
    EXPECT_NEAR(glm::length(g), kG, 1e-4f) << c.held;
  }
}

}  // namespace
}  // namespace bl::render
