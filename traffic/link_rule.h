#pragma once
// Which entry waypoints may follow the end of a path: those between 8 and 35 units away (both
// bounds excluded) within a window of bearings that depends on the side of the road traffic
// keeps to. Shared by the path links and by the tests that pin them.
#include <glm/glm.hpp>

namespace bl {

class SceneObject;

inline constexpr float kNearestLink = 8.0f;
inline constexpr float kFarthestLink = 35.0f;

// Whether an entry waypoint at distance `d` from a path's end is close enough, but not too close.
inline bool link_distance_fits(float d) { return d > kNearestLink && d < kFarthestLink; }

// Whether an entry at bearing `a` (degrees in [0, 360), 0 ahead, 90 right) lies in the window:
// from 20 left to 80 right when traffic keeps right, from 80 left to 20 right when it keeps left.
inline bool link_bearing_fits(float a, bool keeps_left) {
  return keeps_left ? (a > 280.0f || a < 20.0f) : (a > 340.0f || a < 80.0f);
}

// The bearing of `target` seen from `origin`, relative to its facing, in [0, 360): the yaw of
// inverse(R_origin) x LookRotation(target - origin). For a level origin it is measured clockwise
// from its forward seen from above. A target on the origin itself reads 0.
float bearing_degrees(const SceneObject& origin, glm::vec3 target);

}  // namespace bl
