/*
 * Turns the bus's pose into world-space camera points, eases the current points toward them and
 * shortens the pivot-to-camera line at a hit. Nothing is kept between calls, so the caller holds
 * the last pose and passes it back.
 */
#include "vehicle/camera_follow.h"

#include <algorithm>
#include <cmath>

namespace bl::vehicle {

glm::quat heading_only(glm::quat rotation) {
  const glm::vec3 ahead = rotation * glm::vec3(0, 0, 1);
  const glm::vec2 flat(ahead.x, ahead.z);
  if (glm::length(flat) < 1e-4f) return glm::quat(1, 0, 0, 0);  // nose straight up or down: keep north
  // With x before z, a nose along +z gives 0 and one along +x gives 90 degrees, the turn about y
  // that carries +z onto +x.
  return glm::angleAxis(std::atan2(flat.x, flat.y), glm::vec3(0, 1, 0));
}

CameraPose desired_pose(const CameraView& view, glm::vec3 position, glm::quat rotation) {
  const glm::quat frame = view.level ? heading_only(rotation) : rotation;
  return {position + frame * view.offset, position + frame * view.look_at, position + frame * view.pivot};
}

CameraPose follow(const CameraPose& current, const CameraPose& desired, float rate, float dt) {
  // A rigid view snaps to the target even when dt is 0; a view that lags holds still instead.
  if (rate <= 0.0f || dt <= 0.0f) return rate <= 0.0f ? desired : current;
  // Rate 5 over 0.1 s closes about 39% of the gap, and two steps of 0.05 s close the same.
  const float k = 1.0f - std::exp(-rate * dt);
  // The pivot is on the bus, not part of the picture: it never lags.
  return {glm::mix(current.position, desired.position, k), glm::mix(current.look_at, desired.look_at, k), desired.pivot};
}

glm::vec3 pulled_in(glm::vec3 pivot, glm::vec3 camera, std::optional<float> hit_distance, float clearance) {
  if (!hit_distance) return camera;
  const glm::vec3 line = camera - pivot;
  const float length = glm::length(line);
  if (length < 1e-5f) return camera;
  // A hit at 3 with clearance 0.5 keeps 2.5; a hit nearer than the clearance puts the camera on
  // the pivot, and one past the camera leaves it in place.
  const float keep = std::clamp(*hit_distance - clearance, 0.0f, length);
  return pivot + line / length * keep;
}

}  // namespace bl::vehicle
