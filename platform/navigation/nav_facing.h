#pragma once
// How a walking agent's character turns: toward the way it walks, no faster than its angular
// speed, upright. Shared by both crowd back-ends. The turn is worked out on the ground plane's
// unit vectors rather than on angles: this runs for every walking agent every frame, and two arc
// tangents and a remainder were most of what the crowd's write-back cost besides the crowd itself.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bl::nav {

// The sine and cosine of the last largest turn asked for: frames of the same length turn by the
// same angle, so an agent seldom needs them worked out again.
struct TurnStep {
  float angle = -1.0f;
  float cos = 1.0f, sin = 0.0f;
};

// The rotation that turns `current` about the vertical toward the ground velocity (vx, vz) by at
// most `max_turn` radians, keeping only its heading (tilt is dropped). A velocity of almost nothing
// leaves the heading as it is.
glm::quat face_velocity(const glm::quat& current, float vx, float vz, float max_turn, TurnStep& step);

}  // namespace bl::nav
