#pragma once
// Turning nodes to face points: the look rotation every path, follower and traffic car uses.
// Forward is +z, right +x, up +y; a yaw of 90 degrees faces +x.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>

namespace bl {

class SceneObject;

inline constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};

// The rotation whose forward axis points along `direction`, with `up` as near to its up axis as
// it can be. Empty for a zero (or not finite) direction: there is nothing to face.
std::optional<glm::quat> look_rotation(glm::vec3 direction, glm::vec3 up = kWorldUp);

// Turns the object so that its forward axis points at `target` (world up as up). An object
// standing on its target keeps its rotation.
void face_point(SceneObject& object, glm::vec3 target);

// Keeps only the yaw of the object's rotation: pitch and roll become zero (stays upright).
void keep_yaw_only(SceneObject& object);

// `current` moved straight toward `target` by at most `max_step`, never past it.
glm::vec3 move_towards(glm::vec3 current, glm::vec3 target, float max_step);

}  // namespace bl
