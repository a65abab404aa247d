/*
 * Moves an object round a loop of waypoints, one straight step per frame. started() works out
 * lastIndex and picks the target, then update() turns, moves and tests for arrival as style()
 * dictates. Arrival and marker triggers both step CurrentIndex and leave the wrap to
 * TargetWaypoint().
 */
#include "traffic/waypoint_followers.h"

#include "platform/runtime/facing.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(PlaerMovement)
BL_REGISTER(CameraMovement)
BL_REGISTER(WaypoinController)

namespace {
constexpr const char* kNextPointTag = "NextPoint";
}

void LoopFollower::started() {
  lastIndex = int(waypoints.size()) - 1;
  TargetWaypoint();
}

void LoopFollower::TargetWaypoint() {
  // With four waypoints lastIndex is 3, so index 4 wraps to 0; a negative index from the scene
  // also restarts at 0.
  if (CurrentIndex > lastIndex || CurrentIndex < 0) CurrentIndex = 0;
  // An empty loop has nothing to aim at; the follower then stands still.
  targetWaypoint = CurrentIndex < int(waypoints.size()) ? waypoints[size_t(CurrentIndex)] : ObjectRef();
}

void LoopFollower::update() {
  SceneObject* target = targetWaypoint.get();
  if (!target) return;
  const Style s = style();
  const glm::vec3 goal = target->position();
  // Measured before this frame's move, so the follower turns away about `arrival` short of it.
  const float d = glm::distance(object().position(), goal);
  if (!s.move_first) face(goal);
  object().set_position(move_towards(object().position(), goal, Speed * rt().delta_time()));
  if (s.move_first) face(goal);
  // The latch skips the frame after an advance, so waypoints lying within `arrival` of each other
  // are passed on every second frame at most.
  if (d <= s.arrival && !distance_) {
    ++CurrentIndex;
    TargetWaypoint();
    distance_ = true;
  } else {
    distance_ = false;
  }
}

void LoopFollower::face(glm::vec3 target) {
  face_point(object(), target);
  if (style().upright) keep_yaw_only(object());
}

void LoopFollower::advance_on_marker(const SceneObject& other) {
  if (other.tag() != kNextPointTag) return;
  ++CurrentIndex;
  TargetWaypoint();
}

void WaypoinController::started() {
  LoopFollower::started();
  Speed = 1.0f;
}

}  // namespace bl
