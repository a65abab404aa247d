#pragma once
// The bus the player drives, as the street sees it in one fixed step: where its front is, which
// way it heads, how fast, and its body's box. Worked out once per step for every junction and
// car that asks; nothing while no bus is under the player's control.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>

namespace bl {

struct PlayerBus {
  glm::vec3 front{0.0f};               // the middle of its front face
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  float speed = 0.0f;                  // m/s along its heading
  glm::vec3 centre{0.0f};              // its body box, for telling what it touches
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 half_size{0.0f};

  // How far `p` lies outside its body box (0 inside).
  float distance_outside(glm::vec3 p) const;
};

const std::optional<PlayerBus>& player_bus_now();

}  // namespace bl
