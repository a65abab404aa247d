#include "presentation/next_goal.h"

#include <glm/geometric.hpp>
#include <limits>

#include "level/finish.h"
#include "passengers/civilian_pick.h"
#include "platform/physics/components.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

std::optional<NextGoal> next_goal(glm::vec3 from) {
  // An armed stop is active and keeps its volume until the bus has pulled in (boarding removes it);
  // the finish's volume is there until the level ends.
  constexpr float kNone = std::numeric_limits<float>::max();
  float stop = kNone, finish = kNone;
  rt().walk_objects([&](SceneObject& o) {
    if (!o.active_in_hierarchy()) return;
    const auto* trigger = o.get_component<physics::BoxTrigger>();
    if (!trigger || !trigger->is_enabled()) return;
    const float d = glm::length(o.position() - from);
    if (o.get_component<Civilian_Pick>()) stop = std::min(stop, d);
    else if (o.get_component<Finish>()) finish = std::min(finish, d);
  });
  if (stop < kNone) return NextGoal{NextGoal::Kind::stop, stop};
  if (finish < kNone) return NextGoal{NextGoal::Kind::finish, finish};
  return std::nullopt;
}

std::string_view goal_name(NextGoal::Kind kind) { return kind == NextGoal::Kind::stop ? "Stop" : "Finish"; }

}  // namespace bl
