// The traffic's ray test meets a box where the physics world's line-cast does (same distance,
// same misses past an edge or beyond its length); only a ray that starts inside differs (it
// meets at once, the line-cast never), so the sweep leaves such rays to the line-cast.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <string>

#include "platform/physics/physics_world.h"
#include "traffic/solid_grid.h"

namespace bl::testing {
namespace {

struct Case {
  const char* what;
  glm::vec3 centre;
  glm::vec3 euler_deg;  // the box's turn: pitch, yaw, roll
  glm::vec3 from;
  glm::vec3 dir;
};

TEST(SolidGrid, RayMeetsABoxWhereTheLineCastDoes) {
  const glm::vec3 half(1.0f, 0.75f, 2.1f);  // a traffic car's box
  const float length = 16.0f;
  const Case cases[] = {
      {"straight ahead", {0, 0, 8}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
      {"its near edge", {0.9f, 0, 8}, {0, 0, 0}, {-0.05f, 0, 0}, {0, 0, 1}},
      {"just past its edge", {1.1f, 0, 8}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
      {"turned across the road", {0, 0, 9}, {0, 90, 0}, {0.5f, 0, 0}, {0, 0, 1}},
      {"turned 30 degrees", {0.4f, 0, 7}, {0, 30, 0}, {0, 0, 0}, {0, 0, 1}},
      {"pitched on a slope", {0, 0.3f, 6}, {8, 0, 0}, {0, 0, 0}, {0, 0, 1}},
      {"diagonal ray", {5, 0, 5}, {0, 45, 0}, {0, 0, 0}, {0.70710678f, 0, 0.70710678f}},
      {"beyond the ray's length", {0, 0, 19}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
      {"behind the ray", {0, 0, -6}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
      {"the ray starts inside", {0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
      {"above the box", {0, -1.0f, 8}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::quat q = glm::quat(glm::radians(glm::vec3(c.euler_deg.x, c.euler_deg.y, c.euler_deg.z)));
    physics::World world;
    physics::BodyDef def;
    def.position = c.centre;
    def.rotation = q;
    def.half_extents = half;
    def.kinematic = true;
    def.layer = 9;
    world.add_body(def);
    auto hit = world.line_cast(c.from, c.from + c.dir * length, 1u << 9);
    const float ours = ray_meets_box(c.from, c.dir, length, physics::SolidBox{{}, nullptr, c.centre, q, half});
    if (std::string(c.what) == "the ray starts inside") {
      EXPECT_FALSE(hit);
      EXPECT_EQ(ours, 0.0f);
    } else if (!hit) {
      EXPECT_LT(ours, 0.0f);
    } else {
      EXPECT_NEAR(ours, hit->distance, 2e-3f);
    }
  }
}

}  // namespace
}  // namespace bl::testing
