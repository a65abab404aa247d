// The wheels' rays: they stand a chassis on every solid ground (boxes, meshes) alike and never
// on a trigger volume (a bus stop's box must not carry the bus).
#include "platform/physics/raycast_chassis.h"

#include <gtest/gtest.h>

#include <string>

namespace bl::physics {
namespace {

class NoDrive : public DriveSource {
 public:
  DriveForce drive(float) const override { return {}; }
};

enum class Ground { box, box_under_volume, mesh };

// A 12 t box on four wheels dropped onto the ground at the origin; its resting height after 3 s.
float resting_height(Ground ground) {
  World world;
  if (ground == Ground::mesh) {
    MeshDef mesh;
    mesh.vertices = {{-20.0f, 0.0f, -20.0f}, {20.0f, 0.0f, -20.0f}, {-20.0f, 0.0f, 20.0f}, {20.0f, 0.0f, 20.0f}};
    mesh.indices = {0, 2, 1, 1, 2, 3};
    world.add_static_mesh(mesh);
  } else {
    BodyDef floor;
    floor.position = {0.0f, -0.5f, 0.0f};
    floor.half_extents = {20.0f, 0.5f, 20.0f};
    floor.mass = 0.0f;
    world.add_body(floor);
  }
  if (ground == Ground::box_under_volume) {
    VolumeDef stop;  // up to 1.2 m: the wheels would stand on it at once
    stop.position = {0.0f, 0.6f, 0.0f};
    stop.half_extents = {5.0f, 0.6f, 5.0f};
    world.add_volume(stop);
  }
  BodyDef bus;
  bus.position = {0.0f, 1.6f, 0.0f};
  bus.half_extents = {1.25f, 0.5f, 3.0f};
  bus.mass = 12000.0f;
  const BodyId id = world.add_body(bus);
  ChassisLayout layout;
  for (float x : {-1.0f, 1.0f})
    for (float z : {-2.5f, 2.5f}) layout.wheels.push_back({{x, -0.6f, z}, z < 0.0f});
  const NoDrive drive;
  RaycastChassis chassis(world, id, glm::vec3(0.0f), layout, drive);
  for (int i = 0; i < 150; ++i) {
    chassis.begin_step();
    world.step(0.02f);
  }
  EXPECT_EQ(chassis.wheels_on_ground(), 4);
  for (const WheelState& w : chassis.wheels()) EXPECT_GT(w.load, 0.0f);
  return world.position(id).y;
}

TEST(RaycastChassis, StandsOnBoxesAndMeshesAlikeAndNeverOnAVolume) {
  const float on_box = resting_height(Ground::box);
  // Fully extended, the wheels' bottoms are 1.1 m below the body's middle; loaded, a little less.
  EXPECT_GT(on_box, 0.9f);
  EXPECT_LT(on_box, 1.1f);
  for (Ground g : {Ground::box_under_volume, Ground::mesh}) {
    SCOPED_TRACE(g == Ground::mesh ? "mesh" : "volume over the box");
    EXPECT_NEAR(resting_height(g), on_box, 0.002f);
  }
}

}  // namespace
}  // namespace bl::physics
