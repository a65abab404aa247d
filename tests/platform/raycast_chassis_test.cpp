// The wheels' rays: they stand a chassis on every solid ground (boxes, meshes) alike and never
// on a trigger volume (a bus stop's box must not carry the bus).
#include "platform/physics/raycast_chassis.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace bl::physics {
namespace {

class NoDrive : public DriveSource {
 public:
  DriveForce drive(float) const override { return {}; }
};

// A square grid of `cell`-sized triangles over [-half, half]^2 at the given height.
template <class Height>
MeshDef grid_mesh(float half, float cell, Height height) {
  MeshDef mesh;
  const int n = int(2.0f * half / cell) + 1;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const float x = -half + float(i) * cell, z = -half + float(j) * cell;
      mesh.vertices.push_back({x, height(x, z), z});
    }
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      const uint32_t a = uint32_t(j * n + i), b = a + 1, c = a + uint32_t(n), d = c + 1;
      mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
    }
  return mesh;
}

enum class Ground { box, box_under_volume, mesh, fine_mesh };

// A 12 t box on four wheels dropped onto the ground at the origin; its resting height after 3 s.
float resting_height(Ground ground) {
  World world;
  if (ground == Ground::fine_mesh) {  // 10 cm triangles: many in reach of each wheel
    world.add_static_mesh(grid_mesh(5.0f, 0.1f, [](float, float) { return 0.0f; }));
  } else if (ground == Ground::mesh) {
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
  for (Ground g : {Ground::box_under_volume, Ground::mesh, Ground::fine_mesh}) {
    SCOPED_TRACE(g == Ground::mesh ? "mesh" : g == Ground::fine_mesh ? "fine mesh" : "volume over the box");
    EXPECT_NEAR(resting_height(g), on_box, 0.002f);
  }
}


// The 12 t box on four wheels of resting_height(), standing at `at` once settle() has run.
struct Bus {
  Bus(World& world, glm::vec3 at) : world(world) {
    BodyDef def;
    def.position = at + glm::vec3(0.0f, 1.6f, 0.0f);
    def.half_extents = {1.25f, 0.5f, 3.0f};
    def.mass = 12000.0f;
    id = world.add_body(def);
    ChassisLayout layout;
    for (float x : {-1.0f, 1.0f})
      for (float z : {-2.5f, 2.5f}) layout.wheels.push_back({{x, -0.6f, z}, z < 0.0f});
    chassis = std::make_unique<RaycastChassis>(world, id, glm::vec3(0.0f), layout, drive);
  }
  void step(int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      chassis->begin_step();
      world.step(0.02f);
    }
  }
  std::vector<float> compressions() const {
    std::vector<float> out;
    for (const WheelState& w : chassis->wheels()) out.push_back(w.contact ? w.compression : -1.0f);
    return out;
  }

  World& world;
  NoDrive drive;
  BodyId id;
  std::unique_ptr<RaycastChassis> chassis;
};

// The wheels find the nearest solid thing under them, not only the ground: a body lying on a
// mesh carries the wheel over it as the same body lying on a box floor does.
TEST(RaycastChassis, AWheelOverABodyOnAMeshStandsOnTheBody) {
  struct Case {
    const char* name;
    BodyDef obstacle;
  };
  BodyDef plank;  // 12 cm high, under the wheel at (-1, -2.5)
  plank.position = {-1.0f, 0.06f, -2.5f};
  plank.half_extents = {0.4f, 0.06f, 0.4f};
  plank.mass = 0.0f;
  BodyDef ball = plank;  // a kinematic ball (it must not roll away), through Bullet's own ray test
  ball.shape = Shape::sphere;
  ball.position.y = 0.1f;
  ball.half_extents = glm::vec3(0.1f);
  ball.kinematic = true;
  for (const Case& c : {Case{"plank", plank}, Case{"ball", ball}}) {
    SCOPED_TRACE(c.name);
    auto settled = [&](bool mesh_ground) {
      World world;
      if (mesh_ground) {
        world.add_static_mesh(grid_mesh(20.0f, 0.5f, [](float, float) { return 0.0f; }));
      } else {
        BodyDef floor;
        floor.position = {0.0f, -0.5f, 0.0f};
        floor.half_extents = {20.0f, 0.5f, 20.0f};
        floor.mass = 0.0f;
        world.add_body(floor);
      }
      world.add_body(c.obstacle);
      Bus bus(world, {0.0f, 0.0f, 0.0f});
      bus.step(150);
      return bus.compressions();
    };
    const std::vector<float> on_box = settled(false), on_mesh = settled(true);
    ASSERT_EQ(on_mesh.size(), 4u);
    // Wheel 0 sits on the obstacle: its spring is pressed further than its neighbour's.
    EXPECT_GT(on_mesh[0], on_mesh[1] + 0.05f);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(on_mesh[i], on_box[i], 0.002f) << "wheel " << i;
  }
}

// The mesh under a wheel is searched again once its ray leaves what was searched: a bus put
// somewhere else stands on the ground there at once, not on where it was.
TEST(RaycastChassis, WheelsMeetTheMeshWhereverTheBusIsPut) {
  World world;
  // A terrace 10 cm up beyond x = 20, in half-metre triangles.
  world.add_static_mesh(grid_mesh(60.0f, 0.5f, [](float x, float) { return x > 20.0f ? 0.1f : 0.0f; }));
  Bus bus(world, {0.0f, 0.0f, 0.0f});
  bus.step(150);
  const std::vector<float> low = bus.compressions();
  for (float c : low) ASSERT_GT(c, 0.0f);
  struct Spot {
    glm::vec2 at;
    float ground;  // m up
  };
  float ground = 0.0f;
  // Half a metre along (inside what the first search covered), then over to the terrace and back.
  for (const Spot& s : {Spot{{0.6f, 0.0f}, 0.0f}, Spot{{40.0f, 30.0f}, 0.1f}, Spot{{-5.0f, -20.0f}, 0.0f}}) {
    SCOPED_TRACE(s.at.x);
    const glm::vec3 p = world.position(bus.id);
    world.set_pose(bus.id, {s.at.x, p.y + s.ground - ground, s.at.y}, world.rotation(bus.id));
    world.set_linear_velocity(bus.id, glm::vec3(0.0f));
    world.set_angular_velocity(bus.id, glm::vec3(0.0f));
    bus.step();
    // Lifted by the ground's rise, the body reads as settled on its springs one step later;
    // wheels still reading the triangles searched at the last spot would miss the ground here.
    const std::vector<float> now = bus.compressions();
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(now[i], low[i], 0.02f) << "wheel " << i;
    ground = s.ground;
    bus.step(100);  // settled again before the next move
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(bus.compressions()[i], low[i], 0.005f) << "wheel " << i;
  }
}

// A mesh taken away is not stood on any more, and one added in its place (perhaps where the
// old one's objects lay) is stood on at its own height.
TEST(RaycastChassis, WheelsLeaveARemovedMeshAndStandOnItsReplacement) {
  World world;
  auto flat = [](float y) { return grid_mesh(20.0f, 0.5f, [y](float, float) { return y; }); };
  BodyId ground = world.add_static_mesh(flat(0.0f));
  Bus bus(world, {0.0f, 0.0f, 0.0f});
  bus.step(150);
  const std::vector<float> settled = bus.compressions();

  world.remove_body(ground);
  ground = world.add_static_mesh(flat(0.1f));
  bus.step();
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(bus.compressions()[i], settled[i] + 0.1f, 0.02f) << "wheel " << i;

  world.remove_body(ground);
  bus.step();
  EXPECT_EQ(bus.chassis->wheels_on_ground(), 0);
}

}  // namespace
}  // namespace bl::physics
