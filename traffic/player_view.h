#pragma once
// What the player can see, for traffic that must appear and vanish unnoticed: the camera the
// renderer draws (platform/graphics/view_camera.h) and the player's bus (objects tagged "Player").
#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace bl {

class PlayerView {
 public:
  // The view as the scene stands now.
  static PlayerView current();

  // Whether a car at `p` could be noticed: inside the camera's view within `sight_distance`, or
  // within `clearance` of the camera or of the bus whatever the direction (the camera may turn).
  // Without a camera, anything within `sight_distance` of the bus counts as seen.
  bool could_see(glm::vec3 p, float sight_distance, float clearance) const;

 private:
  struct Eye {
    glm::vec3 position;
    glm::vec3 forward;
    float half_angle_deg;
  };
  std::optional<Eye> camera_;
  std::vector<glm::vec3> buses_;
};

}  // namespace bl
