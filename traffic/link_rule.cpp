#include "traffic/link_rule.h"

#include "platform/runtime/facing.h"
#include "platform/runtime/scene_object.h"

namespace bl {

float bearing_degrees(const SceneObject& origin, glm::vec3 target) {
  // The same operations, in the same order, as turning a child node of `origin` toward the
  // target and reading its local yaw, so both give the same float, bit for bit.
  std::optional<glm::quat> look = look_rotation(target - origin.position());
  if (!look) return 0.0f;
  return quat_to_euler(glm::normalize(glm::inverse(origin.rotation()) * *look)).y;
}

}  // namespace bl
