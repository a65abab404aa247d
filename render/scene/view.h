#pragma once
// The view the player sees: the active camera with the highest depth, or the vehicle camera
// following its bus in its current mode. The vehicle camera's pose is smoothed from frame to
// frame, so it is kept here between frames.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>

#include "platform/runtime/handle.h"

namespace bl {
class Runtime;
class SceneObject;
class VehicleCamera;
}  // namespace bl

namespace bl::render {

struct View {
  glm::vec3 eye{0.0f};
  glm::quat rotation{1, 0, 0, 0};  // +z forward, +y up
  float fov = 60.0f;               // vertical, degrees
  float near_plane = 0.1f, far_plane = 1000.0f;
  glm::vec4 clear{0.5f, 0.7f, 0.9f, 1.0f};
  bool cockpit = false;            // the vehicle camera's cockpit mode (it has a rear-view mirror)
  SlotId follow_target;            // the bus, when this is the vehicle camera
  SlotId camera;                   // the object whose camera this view is
  SlotId follows;                  // what its rig follows (a vehicle or a character), or none

  glm::vec3 forward() const { return rotation * glm::vec3(0, 0, 1); }
  glm::mat4 view_matrix() const;
  glm::mat4 projection(float aspect) const;
  // The view behind the driver, for the mirror: the same eye turned round, narrower.
  View rear_view() const;
};

// The bus the vehicle camera follows: its target, or else the bus in play
// (VehicleController::in_play()), or null.
SceneObject* followed_bus(Runtime& runtime, const VehicleCamera& camera);

// The vehicle or character that `target` belongs to: the object itself or the nearest ancestor
// that carries a physics body, a navigation agent or a character's movement (a rig aims at a
// pivot inside it).
SceneObject* followed_body(SceneObject* target);

// The follow pose of the vehicle camera around `target` in `mode` (chase, cockpit, high rear).
View vehicle_camera_pose(const SceneObject& target, int mode);

class ViewSelector {
 public:
  // The view for this frame, or nothing when no camera is active. `dt` smooths the follow.
  std::optional<View> select(Runtime& runtime, float dt);
  // Forgets the smoothed pose (a new scene, a screenshot): the next follow view snaps.
  void reset() { smoothed_.reset(); }

 private:
  std::optional<View> smoothed_;
  int last_mode_ = -1;
  SlotId last_target_;
};

}  // namespace bl::render
