// Trigger volumes: enter events once per entry, for dynamic and kinematic bodies (never for static
// colliders), never from disabled or removed volumes, for fast bodies crossing thin volumes, and
// only on true overlap.
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace bl::physics {
namespace {

constexpr float kStep = 0.02f;
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
const glm::vec3 kOutside(0.0f, 0.0f, 10.0f);

// Weightless, so bodies stay where they are put.
class PhysicsTriggers : public ::testing::Test {
 protected:
  World world{WorldDef{glm::vec3(0.0f)}};

  VolumeId add_volume(glm::vec3 position, glm::vec3 half_extents, uint64_t user,
                      glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    VolumeDef def;
    def.position = position;
    def.rotation = rotation;
    def.half_extents = half_extents;
    def.user = user;
    return world.add_volume(def);
  }

  BodyId add_body(glm::vec3 position, uint64_t user, float mass = 1.0f, bool kinematic = false) {
    BodyDef def;
    def.position = position;
    def.half_extents = glm::vec3(0.25f);
    def.mass = mass;
    def.kinematic = kinematic;
    def.user = user;
    return world.add_body(def);
  }

  // The events of one step as (volume user, body user) pairs.
  std::vector<std::pair<uint64_t, uint64_t>> step() {
    world.step(kStep);
    std::vector<std::pair<uint64_t, uint64_t>> entered;
    for (const EnterEvent& e : world.enter_events()) entered.emplace_back(e.volume_user, e.body_user);
    return entered;
  }
  using Entered = std::vector<std::pair<uint64_t, uint64_t>>;
};

TEST_F(PhysicsTriggers, ReportsAnEntryOnceAndAgainAfterLeaving) {
  const VolumeId gate = add_volume(glm::vec3(0.0f), glm::vec3(1.0f), 7);
  const BodyId bus = add_body(kOutside, 42);
  EXPECT_EQ(step(), Entered{});

  world.set_pose(bus, glm::vec3(0.5f, 0.0f, 0.0f), kIdentity);
  world.step(kStep);
  ASSERT_EQ(world.enter_events().size(), 1u);
  const EnterEvent& e = world.enter_events()[0];
  EXPECT_EQ(e.volume.value, gate.value);
  EXPECT_EQ(e.volume_user, 7u);
  EXPECT_EQ(e.body.value, bus.value);
  EXPECT_EQ(e.body_user, 42u);

  for (int i = 0; i < 5; ++i) {
    world.set_pose(bus, glm::vec3(-0.5f + 0.2f * i, 0.0f, 0.0f), kIdentity);  // moving, still inside
    EXPECT_EQ(step(), Entered{}) << "step " << i;
  }
  world.set_pose(bus, kOutside, kIdentity);
  EXPECT_EQ(step(), Entered{});
  world.set_pose(bus, glm::vec3(0.0f), kIdentity);
  EXPECT_EQ(step(), (Entered{{7, 42}}));
}

TEST_F(PhysicsTriggers, MovingBodiesCountStaticCollidersNever) {
  add_volume(glm::vec3(0.0f), glm::vec3(1.0f), 1);
  struct Kind { const char* name; float mass; bool kinematic; bool counts; };
  const Kind kinds[] = {{"dynamic", 1.0f, false, true}, {"kinematic", 1.0f, true, true}, {"static", 0.0f, false, false}};
  uint64_t user = 100;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const BodyId body = add_body(kOutside, ++user, kind.mass, kind.kinematic);
    EXPECT_EQ(step(), Entered{});
    world.set_pose(body, glm::vec3(0.0f, 0.8f, 0.0f), kIdentity);
    EXPECT_EQ(step(), (kind.counts ? Entered{{1, user}} : Entered{}));
    world.remove_body(body);
  }
  // Created inside: reported at the first step; the ground a volume stands in never is.
  add_body(glm::vec3(0.0f), 200, 1.0f, true);
  add_body(glm::vec3(0.0f, -1.0f, 0.0f), 201, 0.0f);
  EXPECT_EQ(step(), (Entered{{1, 200}}));
  EXPECT_EQ(step(), Entered{});
}

TEST_F(PhysicsTriggers, MovedVolumeReportsWhatItNowCovers) {
  const VolumeId zone = add_volume(kOutside + glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(1.0f), 3);
  add_body(kOutside, 30, 1.0f, true);
  EXPECT_EQ(step(), Entered{});
  world.set_volume_pose(zone, kOutside, kIdentity);
  EXPECT_EQ(step(), (Entered{{3, 30}}));
}

TEST_F(PhysicsTriggers, DisabledVolumeReportsNothingAndReportsInsidersWhenEnabledAgain) {
  const VolumeId zone = add_volume(glm::vec3(0.0f), glm::vec3(1.0f), 5);
  const BodyId body = add_body(kOutside, 50);
  world.set_volume_enabled(zone, false);
  EXPECT_FALSE(world.volume_enabled(zone));
  world.set_pose(body, glm::vec3(0.0f), kIdentity);
  EXPECT_EQ(step(), Entered{});
  EXPECT_EQ(step(), Entered{});

  world.set_volume_enabled(zone, true);
  EXPECT_TRUE(world.volume_enabled(zone));
  EXPECT_EQ(step(), (Entered{{5, 50}}));
  EXPECT_EQ(step(), Entered{});

  // Disabling forgets who was inside, even for a body that never left.
  world.set_volume_enabled(zone, false);
  EXPECT_EQ(step(), Entered{});
  world.set_volume_enabled(zone, true);
  EXPECT_EQ(step(), (Entered{{5, 50}}));
}

TEST_F(PhysicsTriggers, RemovedVolumeReportsNothingAndItsIdIsDead) {
  const VolumeId doomed = add_volume(glm::vec3(0.0f), glm::vec3(1.0f), 9);
  const BodyId body = add_body(kOutside, 90);
  world.remove_volume(doomed);
  EXPECT_FALSE(world.is_valid(doomed));
  world.set_pose(body, glm::vec3(0.0f), kIdentity);
  EXPECT_EQ(step(), Entered{});

  // A new volume in the freed slot is not reachable through the old id.
  const VolumeId fresh = add_volume(glm::vec3(0.0f), glm::vec3(1.0f), 10);
  ASSERT_NE(fresh.value, doomed.value);
  for (VolumeId id : {doomed, VolumeId{}, VolumeId{fresh.value + (uint64_t{1} << 32)}}) {
    world.set_volume_enabled(id, false);
    world.set_volume_pose(id, kOutside, kIdentity);
    world.remove_volume(id);
    EXPECT_FALSE(world.is_valid(id));
    EXPECT_FALSE(world.volume_enabled(id));
  }
  EXPECT_TRUE(world.volume_enabled(fresh));
  EXPECT_EQ(step(), (Entered{{10, 90}}));
}

TEST_F(PhysicsTriggers, RemovedBodyLeavesNoTraceAndItsSlotsSuccessorEntersAnew) {
  add_volume(glm::vec3(0.0f), glm::vec3(1.0f), 1);
  const BodyId first = add_body(glm::vec3(0.0f), 11);
  EXPECT_EQ(step(), (Entered{{1, 11}}));
  world.remove_body(first);
  EXPECT_EQ(step(), Entered{});
  add_body(glm::vec3(0.0f), 12);  // same slot, same place
  EXPECT_EQ(step(), (Entered{{1, 12}}));
}

TEST_F(PhysicsTriggers, FastBodyCrossingAThinVolumeWithinOneStepIsReported) {
  add_volume(glm::vec3(0.0f), {0.25f, 2.0f, 2.0f}, 1);  // 0.5 m thick across x
  BodyDef def;
  def.shape = Shape::sphere;
  def.half_extents = glm::vec3(0.1f);
  // 0.8 m a step: from here its step ends fall at -0.4 and +0.4, and the two substeps between
  // them are inside.
  def.position = {-2.0f, 0.0f, 0.0f};
  def.user = 2;
  const BodyId bullet = world.add_body(def);
  world.set_linear_velocity(bullet, {40.0f, 0.0f, 0.0f});
  int entries = 0;
  bool seen_inside_at_a_step_end = false;
  while (world.position(bullet).x < 3.0f) {
    entries += static_cast<int>(step().size());
    seen_inside_at_a_step_end |= std::abs(world.position(bullet).x) < 0.35f;
  }
  // The body was never inside when a step ended: only the per-substep check can have seen it.
  ASSERT_FALSE(seen_inside_at_a_step_end);
  EXPECT_EQ(entries, 1);
}

TEST_F(PhysicsTriggers, TurnedVolumeReportsTrueOverlapNotItsBoundingBox) {
  // Turned 45 degrees about y, its bounding box reaches 1.41 m along x and z; its corners don't.
  add_volume(glm::vec3(0.0f), glm::vec3(1.0f), 1, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
  BodyDef def;
  def.shape = Shape::sphere;
  def.half_extents = glm::vec3(0.1f);
  def.position = {1.1f, 0.0f, 1.1f};  // in the bounding box, 0.45 m from the box
  def.user = 2;
  const BodyId ball = world.add_body(def);
  EXPECT_EQ(step(), Entered{});
  EXPECT_EQ(step(), Entered{});
  world.set_pose(ball, {0.6f, 0.0f, 0.6f}, kIdentity);
  EXPECT_EQ(step(), (Entered{{1, 2}}));
}

TEST_F(PhysicsTriggers, ShapesCountFromTheirSurfaceNotTheirCentre) {
  add_volume(glm::vec3(0.0f), glm::vec3(1.0f), 1);  // faces at x = +-1
  struct Case { const char* name; Shape shape; glm::vec3 half_extents; float surface; };
  const Case cases[] = {
      {"box", Shape::box, {0.25f, 0.25f, 0.25f}, 0.25f},
      {"sphere", Shape::sphere, {0.3f, 0.0f, 0.0f}, 0.3f},
      {"capsule", Shape::capsule, {0.3f, 1.0f, 0.0f}, 0.3f},
  };
  uint64_t user = 0;
  for (const Case& c : cases) {
    for (float gap : {0.05f, -0.05f}) {
      SCOPED_TRACE(testing::Message() << c.name << " gap " << gap);
      BodyDef def;
      def.shape = c.shape;
      def.half_extents = c.half_extents;
      def.position = {1.0f + c.surface + gap, 0.0f, 0.0f};
      def.user = ++user;
      const BodyId body = world.add_body(def);
      EXPECT_EQ(step(), gap > 0.0f ? Entered{} : (Entered{{1, user}}));
      world.remove_body(body);
    }
  }
}

TEST_F(PhysicsTriggers, EventsComeInVolumeThenBodyCreationOrder) {
  // Free a low slot of each kind first, so creation order and slot order disagree.
  world.remove_volume(add_volume(kOutside, glm::vec3(1.0f), 0));
  world.remove_body(add_body(kOutside, 0));
  const VolumeId a = add_volume(kOutside, glm::vec3(1.0f), 1);  // reuses the freed slot
  const VolumeId b = add_volume(kOutside, glm::vec3(1.0f), 2);
  world.remove_volume(a);
  add_volume(glm::vec3(0.0f), glm::vec3(3.0f), 3);  // slot 0 again, created last
  world.set_volume_pose(b, glm::vec3(0.0f), kIdentity);
  const BodyId x = add_body(kOutside, 10);
  const BodyId y = add_body(kOutside, 20);  // slot 1
  world.remove_body(x);
  add_body(glm::vec3(0.5f), 30);  // slot 0, created after y
  world.set_pose(y, glm::vec3(-0.5f), kIdentity);
  EXPECT_EQ(step(), (Entered{{2, 20}, {2, 30}, {3, 20}, {3, 30}}));
}

}  // namespace
}  // namespace bl::physics
