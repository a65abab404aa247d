#pragma once
// Conversions between the game's glm types and Bullet's, written once because the quaternion
// component order differs (glm w,x,y,z; Bullet x,y,z,w) and a slip there is silent.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace bl::physics {

inline btVector3 to_bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat to_glm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// Bullet needs unit rotations; a scene file's hand-typed quaternion rarely is one.
inline btQuaternion to_bt_rotation(glm::quat q) {
  const float length = glm::length(q);
  if (!(length > 1e-6f) || !std::isfinite(length)) return btQuaternion::getIdentity();
  return to_bt(q / length);
}

inline bool is_finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace bl::physics
