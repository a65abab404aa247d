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

class PlaerMovement : public LoopFollower {
  BL_COMPONENT(PlaerMovement)
 public:
  static void describe(auto& c) {
    c.field("waypoints", &PlaerMovement::waypoints)
        .field("Speed", &PlaerMovement::Speed)
        .field("targetWaypoint", &PlaerMovement::targetWaypoint)
        .field("CurrentIndex", &PlaerMovement::CurrentIndex)
        .field("lastIndex", &PlaerMovement::lastIndex)
        .field("_targetPosition", &PlaerMovement::_targetPosition)
        .field("distance_", &PlaerMovement::distance_)
        .field("dinodistance", &PlaerMovement::dinodistance);
  }
  glm::vec3 _targetPosition{0.0f};  // kept for the scene data; nothing reads it
  bool dinodistance = false;        // kept for the scene data; nothing reads it

  void trigger_entered(SceneObject& other) override { advance_on_marker(other); }

 protected:
  Style style() const override { return {6.0f, false, false}; }
};

class CameraMovement : public LoopFollower {
  BL_COMPONENT(CameraMovement)
 public:
  static void describe(auto& c) {
    c.field("waypoints", &CameraMovement::waypoints)
        .field("Speed", &CameraMovement::Speed)
        .field("targetWaypoint", &CameraMovement::targetWaypoint)
        .field("CurrentIndex", &CameraMovement::CurrentIndex)
        .field("lastIndex", &CameraMovement::lastIndex)
        .field("_targetPosition", &CameraMovement::_targetPosition)
        .field("distance_", &CameraMovement::distance_)
        .field("dinodistance", &CameraMovement::dinodistance);
  }
  glm::vec3 _targetPosition{0.0f};  // kept for the scene data; nothing reads it
  bool dinodistance = false;        // kept for the scene data; nothing reads it

  void trigger_entered(SceneObject& other) override { advance_on_marker(other); }

 protected:
  Style style() const override { return {6.0f, false, false}; }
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
