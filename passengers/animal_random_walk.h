#pragma once
// An animal that wanders: every 2 to 5 seconds it picks a random point within 100 units, takes
// the nearest navigable point to it and walks there.
#include <glm/glm.hpp>

#include "platform/navigation/nav_agent.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class AnimalRandomWalk : public Component {
  BL_COMPONENT(AnimalRandomWalk)
 public:
  static void describe(auto& c) {
    c.field("agent", &AnimalRandomWalk::agent)
        .property("targetPosition", [](const AnimalRandomWalk& a) { return a.targetPosition; })
        .property("walkRadius", [](const AnimalRandomWalk& a) { return double(a.walkRadius); })
        .property("minWaitTime", [](const AnimalRandomWalk& a) { return double(a.minWaitTime); })
        .property("maxWaitTime", [](const AnimalRandomWalk& a) { return double(a.maxWaitTime); })
        .property("timer", [](const AnimalRandomWalk& a) { return double(a.timer); });
  }

  void started() override;
  void update() override;

  // Scenario and test access to the private state.
  glm::vec3 target_position() const { return targetPosition; }
  float time_left() const { return timer; }

 private:
  void pick_target();

  Handle<NavAgent> agent;
  glm::vec3 targetPosition{0.0f};
  // Fixed when the animal is made; not scene values.
  const float walkRadius = 100.0f;
  const float minWaitTime = 2.0f;
  const float maxWaitTime = 5.0f;
  float timer = 0.0f;
};

}  // namespace bl
