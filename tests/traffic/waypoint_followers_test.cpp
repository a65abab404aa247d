// Loop followers: arrival distance and latch, the wrap to the first waypoint, the "NextPoint"
// trigger's extra advance, speed and facing.
#include <gtest/gtest.h>

#include "platform/physics/components.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "traffic/waypoint_followers.h"

namespace bl::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A follower of type F at `start`, travelling a loop through `points`.
template <typename F>
struct Loop {
  Runtime r;
  SceneObject* mover = nullptr;
  F* follower = nullptr;
  std::vector<SceneObject*> points;

  Loop(glm::vec3 start, const std::vector<glm::vec3>& at, float speed) {
    for (size_t i = 0; i < at.size(); ++i) {
      points.push_back(&r.create_object("WP" + std::to_string(i)));
      points.back()->set_position(at[i]);
    }
    mover = &r.create_object("Mover");
    mover->set_active(false);
    mover->set_position(start);
    follower = &mover->add_component<F>();
    for (SceneObject* p : points) follower->waypoints.push_back(p->ref());
    follower->Speed = speed;
    mover->set_active(true);
  }
  void frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) r.frame(dt);
  }
  std::string target() const { return follower->targetWaypoint ? follower->targetWaypoint->name() : "<none>"; }
};

template <typename F>
void check_arrival_distance(float arrival) {
  {
    // Exactly at the arrival distance: the follower advances in its first frame.
    Loop<F> at(glm::vec3(0), {{0, 0, arrival}, {0, 0, 100}}, 0.0f);
    at.frames(1);
    EXPECT_EQ(at.follower->CurrentIndex, 1);
    EXPECT_EQ(at.target(), "WP1");
    EXPECT_TRUE(at.follower->distance_);
  }
  // A hair farther (and not moving): it keeps its target.
  Loop<F> short_of(glm::vec3(0), {{0, 0, arrival + 0.01f}, {0, 0, 100}}, 0.0f);
  short_of.frames(1);
  EXPECT_EQ(short_of.follower->CurrentIndex, 0);
}

TEST(WaypointFollowers, ArrivalDistanceOfEachKind) {
  check_arrival_distance<PlaerMovement>(6.0f);
  check_arrival_distance<CameraMovement>(6.0f);
  // Travels 1/60 in the frame, but the distance is measured before the move.
  check_arrival_distance<WaypoinController>(1.0f);
}

TEST(WaypointFollowers, LatchLetsItAdvanceAtMostEveryOtherFrame) {
  // Every waypoint is within reach: it still advances only on every second frame.
  Loop<PlaerMovement> loop(glm::vec3(0), {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}}, 0.0f);
  std::vector<int> index;
  std::vector<bool> latch;
  for (int i = 0; i < 5; ++i) {
    loop.frames(1);
    index.push_back(loop.follower->CurrentIndex);
    latch.push_back(loop.follower->distance_);
  }
  EXPECT_EQ(index, (std::vector<int>{1, 1, 2, 2, 3}));
  EXPECT_EQ(latch, (std::vector<bool>{true, false, true, false, true}));
}

TEST(WaypointFollowers, LoopWrapsFromTheLastWaypointToTheFirst) {
  Loop<PlaerMovement> loop(glm::vec3(0), {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}}, 0.0f);
  loop.frames(5);  // advances on frames 1, 3, 5
  EXPECT_EQ(loop.follower->CurrentIndex, 0);
  EXPECT_EQ(loop.target(), "WP0");
  EXPECT_EQ(loop.follower->lastIndex, 2);
}

TEST(WaypointFollowers, LoopOfOneWaypointKeepsItAsTarget) {
  Loop<WaypoinController> loop(glm::vec3(0, 0, -3), {{0, 0, 0}}, 0.0f);
  loop.frames(60 * 3);
  EXPECT_EQ(loop.follower->CurrentIndex, 0);
  EXPECT_EQ(loop.target(), "WP0");
  EXPECT_LE(glm::distance(loop.mover->position(), glm::vec3(0)), 1.0f + 1e-4f);
}

TEST(WaypointFollowers, NextPointTriggerAfterAnArrivalSkipsAWaypoint) {
  Loop<PlaerMovement> loop(glm::vec3(0), {{0, 0, 5}, {0, 0, 50}, {0, 0, 100}, {0, 0, 150}}, 0.0f);
  SceneObject& marker = loop.r.create_object("Marker");
  marker.set_tag("NextPoint");
  marker.add_component<physics::BoxTrigger>();
  SceneObject& other = loop.r.create_object("Other");
  other.set_tag("Untagged");
  other.add_component<physics::BoxTrigger>();

  loop.frames(1);  // within 6 of WP0: the arrival advance
  physics::deliver_enter(*loop.mover, marker);
  EXPECT_EQ(loop.follower->CurrentIndex, 2);
  EXPECT_EQ(loop.target(), "WP2");  // WP1 skipped
  EXPECT_TRUE(loop.follower->distance_);  // the trigger leaves the latch alone

  physics::deliver_enter(*loop.mover, other);  // any other tag does nothing
  EXPECT_EQ(loop.follower->CurrentIndex, 2);
  physics::deliver_enter(*loop.mover, marker);
  physics::deliver_enter(*loop.mover, marker);
  EXPECT_EQ(loop.follower->CurrentIndex, 0);  // wrapped past the last
}

TEST(WaypointFollowers, WaypoinControllerHasNoTriggerAdvance) {
  Loop<WaypoinController> loop(glm::vec3(0), {{0, 0, 50}, {0, 0, 100}}, 0.0f);
  SceneObject& marker = loop.r.create_object("Marker");
  marker.set_tag("NextPoint");
  marker.add_component<physics::BoxTrigger>();
  physics::deliver_enter(*loop.mover, marker);
  EXPECT_EQ(loop.follower->CurrentIndex, 0);
}

TEST(WaypointFollowers, SpeedIsTheScenesExceptForWaypoinController) {
  {
    Loop<PlaerMovement> player(glm::vec3(0), {{0, 0, 100}}, 4.0f);
    player.frames(60);
    EXPECT_NEAR(player.mover->position().z, 4.0f, 1e-3);
  }
  Loop<WaypoinController> controller(glm::vec3(0), {{0, 0, 100}}, 40.0f);
  controller.frames(60);
  EXPECT_NEAR(controller.mover->position().z, 1.0f, 1e-3);
  EXPECT_EQ(controller.follower->Speed, 1.0f);
}

TEST(WaypointFollowers, OnASlopeOnlyWaypoinControllerStaysUpright) {
  const std::vector<glm::vec3> uphill = {{0, 10, 20}, {0, 0, 40}};
  {
    Loop<PlaerMovement> player(glm::vec3(0), uphill, 2.0f);
    player.frames(2);
    const float climb = glm::degrees(std::atan2(10.0f, 20.0f));
    EXPECT_NEAR(quat_to_euler(player.mover->rotation()).x, 360.0f - climb, 0.05f);  // nose up toward the target
  }
  Loop<WaypoinController> controller(glm::vec3(0), uphill, 2.0f);
  controller.frames(2);
  glm::vec3 ce = quat_to_euler(controller.mover->rotation());
  EXPECT_NEAR(ce.x, 0.0f, 1e-3);
  EXPECT_NEAR(ce.z, 0.0f, 1e-3);
  EXPECT_NEAR(ce.y, 0.0f, 1e-3);  // heading straight for it
  // Both travel in a straight line toward the target, up the slope.
  EXPECT_GT(controller.mover->position().y, 0.0f);
}

TEST(WaypointFollowers, FacesTheTargetItTurnsTo) {
  // Face, then move: after its arrival advance the follower faces the new target next frame.
  Loop<CameraMovement> loop(glm::vec3(0), {{0, 0, 3}, {30, 0, 3}}, 0.0f);
  loop.frames(1);
  EXPECT_NEAR(quat_to_euler(loop.mover->rotation()).y, 0.0f, 1e-3);  // faced WP0 this frame
  loop.frames(1);
  EXPECT_NEAR(quat_to_euler(loop.mover->rotation()).y, 90.0f - glm::degrees(std::atan2(3.0f, 30.0f)), 1e-2);
}

TEST(WaypointFollowers, EmptyLoopStandsStill) {
  Loop<PlaerMovement> loop(glm::vec3(1, 2, 3), {}, 5.0f);
  loop.frames(10);
  EXPECT_EQ(loop.mover->position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(loop.target(), "<none>");
}

TEST(WaypointFollowers, IndexSurvivesDeactivation) {
  Loop<PlaerMovement> loop(glm::vec3(0), {{0, 0, 1}, {0, 0, 50}, {0, 0, 100}}, 0.0f);
  loop.frames(1);
  loop.mover->set_active(false);
  loop.frames(3);
  loop.mover->set_active(true);
  EXPECT_EQ(loop.follower->CurrentIndex, 1);
  EXPECT_EQ(loop.target(), "WP1");
}

}  // namespace
}  // namespace bl::testing
