#pragma once
// Objects that circle a closed loop of waypoints at a constant speed, in straight lines, without
// physics or navigation. One design with three settings: how close counts as arriving, whether
// the object faces its target before or after moving, and whether it pitches toward it.
#include <glm/glm.hpp>

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class LoopFollower : public Component {
 public:
  std::vector<ObjectRef> waypoints;  // the loop, in travel order
  float Speed = 0.0f;                // units per second
  ObjectRef targetWaypoint;          // the waypoint being travelled to
  int CurrentIndex = 0;              // index of targetWaypoint in waypoints
  int lastIndex = 0;                 // length of waypoints - 1
  bool distance_ = false;            // true only on the frame after an arrival advance

  void started() override;
  void update() override;

 protected:
  struct Style {
    float arrival;      // d <= arrival advances
    bool move_first;    // move, then face (otherwise face, then move)
    bool upright;       // yaw only: pitch and roll are set to 0 after facing
  };
  virtual Style style() const = 0;
  // Picks the target for the current index, wrapping past the last waypoint to the first.
  void TargetWaypoint();
  // A "NextPoint" trigger moves the target on by one, whatever the arrival latch says.
  void advance_on_marker(const SceneObject& other);

 private:
  void face(glm::vec3 target);
};

// Turns at 6 from each waypoint, faces before it moves and also moves on at a "NextPoint"
// marker. The scenes use it under two class names (the tractor's path, the camera's tour); both
// load and behave alike.
class MarkerLoopFollower : public LoopFollower {
 public:
  template <typename Builder>
  static void describe(Builder& c) {
    c.field("waypoints", &MarkerLoopFollower::waypoints)
        .field("Speed", &MarkerLoopFollower::Speed)
        .field("targetWaypoint", &MarkerLoopFollower::targetWaypoint)
        .field("CurrentIndex", &MarkerLoopFollower::CurrentIndex)
        .field("lastIndex", &MarkerLoopFollower::lastIndex)
        .field("_targetPosition", &MarkerLoopFollower::_targetPosition)
        .field("distance_", &MarkerLoopFollower::distance_)
        .field("dinodistance", &MarkerLoopFollower::dinodistance);
  }
  glm::vec3 _targetPosition{0.0f};  // kept for the scene data; nothing reads it
  bool dinodistance = false;        // kept for the scene data; nothing reads it

  void trigger_entered(SceneObject& other) override { advance_on_marker(other); }

 protected:
  Style style() const override { return {6.0f, false, false}; }
};

class PlaerMovement : public MarkerLoopFollower {
  BL_COMPONENT(PlaerMovement)
};

class CameraMovement : public MarkerLoopFollower {
  BL_COMPONENT(CameraMovement)
};

// Travels at 1 unit per second whatever the scene says, comes within 1 of each waypoint and
// stays upright; it has no trigger handler.
class WaypoinController : public LoopFollower {
  BL_COMPONENT(WaypoinController)
 public:
  static void describe(auto& c) {
    c.field("waypoints", &WaypoinController::waypoints)
        .field("Speed", &WaypoinController::Speed)
        .field("targetWaypoint", &WaypoinController::targetWaypoint)
        .field("CurrentIndex", &WaypoinController::CurrentIndex)
        .field("lastIndex", &WaypoinController::lastIndex)
        .field("distance_", &WaypoinController::distance_);
  }

  void started() override;

 protected:
  Style style() const override { return {1.0f, true, true}; }
};

}  // namespace bl
