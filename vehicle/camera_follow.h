#pragma once
// The vehicle camera's follow arithmetic: where a mode puts the camera for the bus's pose, how it
// catches up, and how far a wall in the way pulls it in. Pure functions; VehicleCameraRig runs them.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>

namespace bl::vehicle {

// One camera mode's framing, in the bus's own space (x right, y up, z forward).
struct CameraView {
  glm::vec3 offset{0.0f, 4.0f, -11.0f};  // where the camera sits
  glm::vec3 look_at{0.0f, 1.8f, 3.0f};   // the point it looks at
  glm::vec3 pivot{0.0f, 3.6f, 0.0f};     // where the wall check starts: above the roof, off the bus's box
  float follow = 5.0f;   // 1/s: how quickly it catches up with where it wants to be; 0 is rigid
  bool level = true;     // follow only the bus's heading, not its pitch and roll (a steady horizon)
  bool collide = true;   // pulled in front of whatever stands between the bus and the camera

  static void describe(auto& r) {
    r.field("offset", &CameraView::offset)
        .field("lookAt", &CameraView::look_at)
        .field("pivot", &CameraView::pivot)
        .field("follow", &CameraView::follow)
        .field("level", &CameraView::level)
        .field("collide", &CameraView::collide);
  }
};

struct CameraPose {
  glm::vec3 position{0.0f};
  glm::vec3 look_at{0.0f, 0.0f, 1.0f};
  glm::vec3 pivot{0.0f};
};

// The bus's rotation with its pitch and roll taken out (about the world's up).
glm::quat heading_only(glm::quat rotation);

// Where the view wants the camera for the bus standing at `position` turned by `rotation`.
CameraPose desired_pose(const CameraView& view, glm::vec3 position, glm::quat rotation);

// One frame of catching up: exponential, so it does not depend on the frame rate.
CameraPose follow(const CameraPose& current, const CameraPose& desired, float rate, float dt);

// The camera pulled in along the line from `pivot` when something stands `hit_distance` along it;
// it keeps `clearance` in front of the obstacle and never goes behind the pivot.
glm::vec3 pulled_in(glm::vec3 pivot, glm::vec3 camera, std::optional<float> hit_distance, float clearance);

}  // namespace bl::vehicle
