#include "passengers/animal_random_walk.h"

#include "platform/navigation/navigation.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(AnimalRandomWalk)

namespace {
// Uniform in the unit ball: draw in the cube, keep what falls inside.
glm::vec3 inside_unit_sphere() {
  for (;;) {
    Random& r = rt().random();
    glm::vec3 p(r.range(-1.0f, 1.0f), r.range(-1.0f, 1.0f), r.range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}
}  // namespace

void AnimalRandomWalk::started() {
  agent = Handle<NavAgent>(object().get_component<NavAgent>());
  timer = rt().random().range(minWaitTime, maxWaitTime);
  pick_target();
}

void AnimalRandomWalk::update() {
  timer -= rt().delta_time();
  if (timer <= 0.0f) {
    pick_target();
    timer = rt().random().range(minWaitTime, maxWaitTime);
  }
}

void AnimalRandomWalk::pick_target() {
  const glm::vec3 wish = object().position() + inside_unit_sphere() * walkRadius;
  glm::vec3 hit;
  // Nowhere to walk near the wish (off the mesh, or no mesh): keep the old target rather than
  // walking to whatever the failed query left behind.
  if (!nav::sample_position(wish, walkRadius, nav::kWalkableAreaMask, hit)) return;
  targetPosition = hit;
  if (NavAgent* a = agent.get()) a->set_destination(targetPosition);
}

}  // namespace bl
