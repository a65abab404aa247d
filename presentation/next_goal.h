#pragma once
// Where the player is to drive next: the nearest stop still waiting for the bus, or once every
// armed stop has been served the finish. The HUD names it; the game's rules do not use it.
#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

namespace bl {

struct NextGoal {
  enum class Kind { stop, finish };
  Kind kind = Kind::stop;
  float metres = 0.0f;  // straight line from `from`
};

// What the HUD calls it: "Stop" or "Finish".
std::string_view goal_name(NextGoal::Kind kind);

// Nothing when the scene has neither an armed stop nor an armed finish.
std::optional<NextGoal> next_goal(glm::vec3 from);

}  // namespace bl
