// Rigid bodies in the physics world: falling and resting, kinematic switching, frozen rotation,
// stale ids and determinism.
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace bl::physics {
namespace {

constexpr float kStep = 0.02f;

void run(World& world, int steps) {
  for (int i = 0; i < steps; ++i) world.step(kStep);
}

BodyId add_ground(World& world) {
  BodyDef ground;
  ground.position = {0.0f, -0.5f, 0.0f};  // top face at y = 0
  ground.half_extents = {50.0f, 0.5f, 50.0f};
  ground.mass = 0.0f;
  return world.add_body(ground);
}

BodyId add_box(World& world, glm::vec3 position, float mass = 1.0f) {
  BodyDef box;
  box.position = position;
  box.mass = mass;
  return world.add_body(box);
}

float angle_of(glm::quat q) { return 2.0f * std::acos(std::min(1.0f, std::abs(q.w))); }

TEST(PhysicsBodies, DynamicBoxFallsOntoStaticGroundAndRests) {
  World world;
  const BodyId ground = add_ground(world);
  const BodyId box = add_box(world, {0.0f, 3.0f, 0.0f});
  run(world, 150);
  EXPECT_NEAR(world.position(box).y, 0.5f, 0.03f);
  EXPECT_LT(glm::length(world.linear_velocity(box)), 0.05f);
  EXPECT_LT(angle_of(world.rotation(box)), 0.01f);
  EXPECT_EQ(world.position(ground), glm::vec3(0.0f, -0.5f, 0.0f));
}

TEST(PhysicsBodies, ShapeOffsetRestsOnItsShapeAndReportsTheOrigin) {
  World world;
  add_ground(world);
  BodyDef def;
  def.position = {0.0f, 2.0f, 0.0f};
  def.center = {0.0f, 1.0f, 0.0f};  // the ball sits 1 m above the body's origin
  def.shape = Shape::sphere;
  def.half_extents = glm::vec3(0.5f);
  const BodyId ball = world.add_body(def);
  EXPECT_EQ(world.position(ball), def.position);
  run(world, 150);
  EXPECT_NEAR(world.position(ball).y, -0.5f, 0.03f);

  // Turned a quarter about z, the offset swings to -x: the shape is there, the origin stays put.
  BodyDef turned = def;
  turned.position = {10.0f, 3.0f, 0.0f};
  turned.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  turned.mass = 0.0f;
  const BodyId post = world.add_body(turned);
  const std::optional<RayHit> hit = world.line_cast({9.0f, 9.0f, 0.0f}, {9.0f, 2.0f, 0.0f}, 0xffffffffu);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 3.5f, 1e-3f);
  EXPECT_NEAR(glm::distance(world.position(post), turned.position), 0.0f, 1e-5f);
}

TEST(PhysicsBodies, RestingBodyFallsWhenItsGroundGoes) {
  World world;
  const BodyId ground = add_ground(world);
  const BodyId box = add_box(world, {0.0f, 0.5f, 0.0f});
  run(world, 300);  // long at rest: Bullet would have put it to sleep
  world.remove_body(ground);
  run(world, 25);
  EXPECT_LT(world.position(box).y, -0.5f);
}

TEST(PhysicsBodies, CapsuleHalfHeightIsHalfItsFullLength) {
  World world;
  add_ground(world);
  BodyDef def;
  def.position = {0.0f, 3.0f, 0.0f};
  def.shape = Shape::capsule;
  def.half_extents = {0.3f, 1.0f, 0.0f};
  def.freeze_rotation = true;  // stays upright
  const BodyId capsule = world.add_body(def);
  run(world, 150);
  EXPECT_NEAR(world.position(capsule).y, 1.0f, 0.03f);
}

TEST(PhysicsBodies, KinematicBodyIgnoresGravityAndFallsOnceTurnedOff) {
  World world;
  add_ground(world);
  const BodyId box = add_box(world, {0.0f, 5.0f, 0.0f}, 2.0f);
  world.set_kinematic(box, true);
  EXPECT_TRUE(world.is_kinematic(box));
  run(world, 500);  // far longer than Bullet takes to put a resting body to sleep
  EXPECT_EQ(world.position(box), glm::vec3(0.0f, 5.0f, 0.0f));

  world.set_pose(box, {3.0f, 4.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  world.step(kStep);
  EXPECT_EQ(world.linear_velocity(box), glm::vec3(0.0f));  // a teleport, not a 3 m jump in 0.02 s
  run(world, 5);
  EXPECT_EQ(world.position(box), glm::vec3(3.0f, 4.0f, 0.0f));

  world.set_kinematic(box, false);
  EXPECT_FALSE(world.is_kinematic(box));
  run(world, 200);
  EXPECT_NEAR(world.position(box).y, 0.5f, 0.03f);
  EXPECT_NEAR(world.position(box).x, 3.0f, 0.01f);
}

TEST(PhysicsBodies, StaticBodyTurnedKinematicAndBackStaysStatic) {
  World world;
  const BodyId wall = add_box(world, {0.0f, 2.0f, 0.0f}, 0.0f);
  world.set_kinematic(wall, true);
  world.set_pose(wall, {1.0f, 2.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  world.set_kinematic(wall, false);
  run(world, 50);
  EXPECT_EQ(world.position(wall), glm::vec3(1.0f, 2.0f, 0.0f));
}

TEST(PhysicsBodies, ZeroedVelocitiesOfAKinematicBodyStayZero) {
  World world;
  add_ground(world);
  const BodyId box = add_box(world, {0.0f, 5.0f, 0.0f});
  world.set_angular_velocity(box, {0.0f, 2.0f, 0.0f});
  run(world, 20);  // falling and turning
  world.set_kinematic(box, true);
  world.set_linear_velocity(box, glm::vec3(0.0f));
  world.set_angular_velocity(box, glm::vec3(0.0f));
  const BodyId rider = add_box(world, world.position(box) + glm::vec3(0.2f, 1.0f, 0.0f));  // lands on it
  const glm::vec3 held = world.position(box);
  for (int i = 0; i < 60; ++i) {
    world.step(kStep);
    ASSERT_EQ(world.linear_velocity(box), glm::vec3(0.0f)) << "step " << i;
    ASSERT_EQ(world.angular_velocity(box), glm::vec3(0.0f)) << "step " << i;
  }
  EXPECT_EQ(world.position(box), held);
  EXPECT_NEAR(world.position(rider).y, held.y + 1.0f, 0.05f);

  // Turned dynamic again it starts from rest, not from the speed it had before.
  world.set_kinematic(box, false);
  world.step(kStep);
  EXPECT_LT(glm::length(world.linear_velocity(box)), 0.5f);
  EXPECT_LT(glm::length(world.angular_velocity(box)), 0.1f);
}

TEST(PhysicsBodies, FrozenRotationHoldsUnderAnOffCentreForce) {
  World world(WorldDef{glm::vec3(0.0f)});
  const BodyId free_box = add_box(world, {-5.0f, 0.0f, 0.0f});
  BodyDef frozen_def;
  frozen_def.position = {5.0f, 0.0f, 0.0f};
  frozen_def.freeze_rotation = true;
  const BodyId frozen_box = world.add_body(frozen_def);
  for (int i = 0; i < 25; ++i) {
    for (BodyId id : {free_box, frozen_box}) {
      world.apply_force(id, {0.0f, 0.0f, 10.0f}, world.position(id) + glm::vec3(0.5f, 0.0f, 0.0f));
    }
    world.step(kStep);
  }
  EXPECT_GT(angle_of(world.rotation(free_box)), 0.5f);
  EXPECT_EQ(world.rotation(frozen_box), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(world.angular_velocity(frozen_box), glm::vec3(0.0f));
  // The force still pushes it: a = 10 N / 1 kg over 0.5 s.
  EXPECT_NEAR(world.linear_velocity(frozen_box).z, 5.0f, 0.1f);

  // Freezing a spinning body stops it turning, even when told to spin.
  world.set_freeze_rotation(free_box, true);
  world.set_angular_velocity(free_box, {0.0f, 3.0f, 0.0f});
  const glm::quat held = world.rotation(free_box);
  run(world, 10);
  EXPECT_LT(angle_of(glm::inverse(held) * world.rotation(free_box)), 1e-4f);  // renormalising only
}

// A box slid along frictionless ice into a wall: the fastest it comes back off it (m/s). Bullet's
// push out of the wall gives some of that whatever the surface; restitution adds its share.
float bounce_off_wall(float restitution, float speed) {
  World world;
  const BodyId ground = add_ground(world);
  world.set_surface(ground, 0.0f, 0.0f);
  BodyDef wall;
  wall.position = {0.0f, 1.0f, 5.0f};
  wall.half_extents = {5.0f, 1.0f, 0.5f};
  wall.mass = 0.0f;
  world.add_body(wall);
  const BodyId box = add_box(world, {0.0f, 0.5f, 0.0f}, 100.0f);
  world.set_surface(box, 0.0f, restitution);
  world.set_freeze_rotation(box, true);
  world.set_linear_velocity(box, {0.0f, 0.0f, speed});
  float back = 0.0f;
  for (int i = 0; i < 100; ++i) {
    world.step(kStep);
    back = std::max(back, -world.linear_velocity(box).z);
    EXPECT_LT(world.position(box).z, 4.1f) << "into the wall";  // touching at 4.0: a few cm for a substep
  }
  return back;
}

// The wall bounces the box by the box's own restitution (fixed bodies leave the bounce to what hits
// them), and not at all below the world's 2 m/s bounce threshold.
TEST(PhysicsBodies, ABodyBouncesOffAWallByItsOwnRestitutionAboveTheThreshold) {
  EXPECT_NEAR(bounce_off_wall(0.5f, 6.0f) - bounce_off_wall(0.0f, 6.0f), 3.0f, 0.3f);
  EXPECT_NEAR(bounce_off_wall(0.2f, 6.0f) - bounce_off_wall(0.0f, 6.0f), 1.2f, 0.2f);
  EXPECT_NEAR(bounce_off_wall(0.5f, 1.5f), bounce_off_wall(0.0f, 1.5f), 0.05f);
  EXPECT_LT(bounce_off_wall(0.5f, 1.5f), 0.5f);
}

TEST(PhysicsBodies, VelocitiesMoveADynamicBodyAndReadBack) {
  World world(WorldDef{glm::vec3(0.0f)});
  const BodyId box = add_box(world, glm::vec3(0.0f));
  world.set_linear_velocity(box, {2.0f, 0.0f, -1.0f});
  world.set_angular_velocity(box, {0.0f, 1.0f, 0.0f});
  EXPECT_EQ(world.linear_velocity(box), glm::vec3(2.0f, 0.0f, -1.0f));
  EXPECT_EQ(world.angular_velocity(box), glm::vec3(0.0f, 1.0f, 0.0f));
  run(world, 60);  // 1.2 s: each step simulates all of its time, none waits for the next
  EXPECT_NEAR(world.position(box).x, 2.4f, 1e-3f);
  EXPECT_NEAR(world.position(box).z, -1.2f, 1e-3f);
  EXPECT_NEAR(angle_of(world.rotation(box)), 1.2f, 2e-3f);
}

TEST(PhysicsBodies, EveryStepSimulatesExactlyItsOwnTime) {
  // Step lengths that hold no whole number of the longest substep: no time is left for later.
  for (float dt : {0.02f, 0.013f, 1.0f / 120.0f, 0.05f}) {
    SCOPED_TRACE("step " + std::to_string(dt));
    World world(WorldDef{glm::vec3(0.0f)});
    const BodyId box = add_box(world, glm::vec3(0.0f));
    world.set_linear_velocity(box, {3.0f, 0.0f, 0.0f});
    for (int i = 1; i <= 7; ++i) {
      world.step(dt);
      EXPECT_NEAR(world.position(box).x, 3.0f * dt * float(i), 1e-4f) << "after step " << i;
    }
  }
}

TEST(PhysicsBodies, StaleAndEmptyIdsAreHarmless) {
  World world;
  const BodyId removed = add_box(world, {0.0f, 1.0f, 0.0f});
  world.remove_body(removed);
  world.remove_body(removed);  // twice is fine
  const BodyId reused = add_box(world, {7.0f, 1.0f, 0.0f});  // takes the freed slot
  ASSERT_NE(reused.value, removed.value);
  const BodyId forged{reused.value + (uint64_t{1} << 32)};

  for (BodyId id : {BodyId{}, removed, forged, BodyId{12345}}) {
    EXPECT_FALSE(world.is_valid(id));
    world.set_kinematic(id, true);
    world.set_pose(id, {9.0f, 9.0f, 9.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    world.set_linear_velocity(id, {1.0f, 1.0f, 1.0f});
    world.set_angular_velocity(id, {1.0f, 1.0f, 1.0f});
    world.apply_force(id, {100.0f, 0.0f, 0.0f}, glm::vec3(0.0f));
    world.set_freeze_rotation(id, true);
    world.set_layer(id, 3);
    EXPECT_FALSE(world.is_kinematic(id));
    EXPECT_EQ(world.position(id), glm::vec3(0.0f));
    EXPECT_EQ(world.rotation(id), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(world.linear_velocity(id), glm::vec3(0.0f));
    EXPECT_EQ(world.angular_velocity(id), glm::vec3(0.0f));
    world.remove_body(id);
  }
  EXPECT_TRUE(world.is_valid(reused));
  EXPECT_FALSE(world.is_kinematic(reused));
  EXPECT_EQ(world.position(reused), glm::vec3(7.0f, 1.0f, 0.0f));
  EXPECT_EQ(world.linear_velocity(reused), glm::vec3(0.0f));
  world.step(kStep);
  EXPECT_LT(world.position(reused).y, 1.0f);  // still dynamic and falling
}

// A heap of boxes, a ball thrown into it, a kinematic pusher and a capsule: enough contact
// order for any hidden nondeterminism to show up in the poses.
std::vector<float> run_scene() {
  World world;
  add_ground(world);
  std::vector<BodyId> bodies;
  for (int layer = 0; layer < 4; ++layer) {
    for (int i = 0; i < 4 - layer; ++i) {
      bodies.push_back(add_box(world, {i * 1.05f + layer * 0.5f, 0.5f + layer * 1.01f, 0.0f}));
    }
  }
  BodyDef ball;
  ball.shape = Shape::sphere;
  ball.half_extents = glm::vec3(0.4f);
  ball.mass = 5.0f;
  ball.position = {-6.0f, 1.5f, 0.1f};
  const BodyId thrown = world.add_body(ball);
  world.set_linear_velocity(thrown, {15.0f, 2.0f, 0.0f});
  bodies.push_back(thrown);
  BodyDef capsule;
  capsule.shape = Shape::capsule;
  capsule.half_extents = {0.3f, 0.9f, 0.0f};
  capsule.position = {1.5f, 6.0f, 0.3f};
  capsule.rotation = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f)));
  bodies.push_back(world.add_body(capsule));
  const BodyId pusher = add_box(world, {1.5f, 0.5f, 4.0f});
  world.set_kinematic(pusher, true);
  bodies.push_back(pusher);

  for (int i = 0; i < 200; ++i) {
    world.set_pose(pusher, {1.5f, 0.5f, 4.0f - i * 0.02f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    world.step(kStep);
  }
  std::vector<float> poses;
  for (BodyId id : bodies) {
    const glm::vec3 p = world.position(id);
    const glm::quat q = world.rotation(id);
    poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  return poses;
}

TEST(PhysicsBodies, SameScenarioGivesIdenticalPoses) {
  const std::vector<float> first = run_scene();
  const std::vector<float> second = run_scene();
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  // The scene did move: the ball (the eleventh body, x first) left its start.
  EXPECT_GT(first[10 * 7], -3.0f);
}

}  // namespace
}  // namespace bl::physics
