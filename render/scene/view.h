#pragma once
// The view the player sees: the camera platform/graphics/view_camera.h names, drawn where it
// stands. The rigs (the vehicle camera's, the follow camera, the cut-scenes) place it; the
// renderer adds nothing of its own.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>

#include "platform/runtime/handle.h"

namespace bl {
class Runtime;
class SceneObject;
}  // namespace bl

namespace bl::render {

struct View {
  glm::vec3 eye{0.0f};
  glm::quat rotation{1, 0, 0, 0};  // +z forward, +y up
  float fov = 60.0f;               // vertical, degrees
  float near_plane = 0.1f, far_plane = 1000.0f;
  glm::vec4 clear{0.5f, 0.7f, 0.9f, 1.0f};
  bool cockpit = false;            // the vehicle camera's cockpit mode (it has a rear-view mirror)
  SlotId camera;                   // the object whose camera this view is
  SlotId follows;                  // what its rig follows (a vehicle or a character), or none

  glm::vec3 forward() const { return rotation * glm::vec3(0, 0, 1); }
  glm::mat4 view_matrix() const;
  glm::mat4 projection(float aspect) const;
  // The view behind the driver, for the mirror: the same eye turned round, narrower.
  View rear_view() const;
};

// The vehicle or character that `target` belongs to: the object itself or the nearest ancestor
// that carries a physics body, a navigation agent or a character's movement (a rig aims at a
// pivot inside it).
SceneObject* followed_body(SceneObject* target);

// The view for this frame, or nothing when no camera is on.
std::optional<View> select_view(Runtime& runtime);

}  // namespace bl::render
