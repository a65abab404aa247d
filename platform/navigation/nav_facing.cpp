#include "platform/navigation/nav_facing.h"

#include <cmath>

namespace bl::nav {
namespace {

// The upright rotation whose forward axis (+z) points along the unit ground vector (fx, fz): a
// turn by yaw = atan2(fx, fz) about +y, from its half-angle, kept with a non-negative w as the
// axis-angle form of a yaw in (-pi, pi] is.
glm::quat heading_rotation(float fx, float fz) {
  // cos(yaw / 2) and sin(yaw / 2); near a half turn w is tiny, so the larger of the two is taken
  // from its square root and the other from sin(yaw) = 2 sin(yaw / 2) cos(yaw / 2).
  if (fz >= 0.0f) {
    const float w = std::sqrt(0.5f * (1.0f + fz));
    return {w, 0.0f, fx / (2.0f * w), 0.0f};
  }
  const float y = std::copysign(std::sqrt(0.5f * (1.0f - fz)), fx);
  return {fx / (2.0f * y), 0.0f, y, 0.0f};
}

}  // namespace

glm::quat face_velocity(const glm::quat& current, float vx, float vz, float max_turn, TurnStep& step) {
  glm::vec3 forward = current * glm::vec3(0, 0, 1);
  float fx = forward.x, fz = forward.z;
  const float flen = std::sqrt(fx * fx + fz * fz);
  if (flen > 1e-6f) {
    fx /= flen;
    fz /= flen;
  } else {
    // Facing straight up or down: no heading to keep, so it starts from yaw 0.
    fx = 0.0f;
    fz = 1.0f;
  }
  const float vlen = std::sqrt(vx * vx + vz * vz);
  if (vlen <= 0.0f) return heading_rotation(fx, fz);
  const float dx = vx / vlen, dz = vz / vlen;
  if (max_turn != step.angle) {
    step.angle = max_turn;
    step.cos = std::cos(max_turn);
    step.sin = std::sin(max_turn);
  }
  // The turn still to make, as its cosine and sine (sine positive: toward +yaw).
  const float turn_cos = fx * dx + fz * dz;
  const float turn_sin = dx * fz - dz * fx;
  if (max_turn >= float(M_PI) || turn_cos >= step.cos) return heading_rotation(dx, dz);
  const float s = turn_sin >= 0.0f ? step.sin : -step.sin;
  return heading_rotation(fx * step.cos + fz * s, fz * step.cos - fx * s);
}

}  // namespace bl::nav
