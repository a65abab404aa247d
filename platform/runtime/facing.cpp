#include "platform/runtime/facing.h"

#include <cmath>

#include "platform/runtime/scene_object.h"

namespace bl {

std::optional<glm::quat> look_rotation(glm::vec3 direction, glm::vec3 up) {
  float length = glm::length(direction);
  if (!(length > 1e-6f) || !std::isfinite(length)) return std::nullopt;
  glm::vec3 z = direction / length;
  glm::vec3 x = glm::cross(up, z);
  float x_length = glm::length(x);
  if (x_length < 1e-6f) {
    // Straight up or down: any right axis square to the view will do; keep +x so that facing
    // up or down from an unturned node is a pure pitch.
    x = glm::vec3(1.0f, 0.0f, 0.0f) - z * z.x;
    x_length = glm::length(x);
    if (x_length < 1e-6f) return std::nullopt;
  }
  x /= x_length;
  glm::vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

void face_point(SceneObject& object, glm::vec3 target) {
  if (auto q = look_rotation(target - object.position())) object.set_rotation(*q);
}

void keep_yaw_only(SceneObject& object) {
  glm::vec3 euler = quat_to_euler(object.rotation());
  object.set_rotation(euler_to_quat({0.0f, euler.y, 0.0f}));
}

glm::vec3 move_towards(glm::vec3 current, glm::vec3 target, float max_step) {
  glm::vec3 to = target - current;
  float distance = glm::length(to);
  if (distance <= max_step || distance == 0.0f) return target;
  return current + to / distance * max_step;
}

}  // namespace bl
