#include "vehicle/impact_bursts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/graphics/particles.h"
#include "platform/physics/components.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "vehicle/bus_sounds.h"
#include "vehicle/impact_burst.h"

namespace bl::vehicle {

BL_REGISTER(ImpactBursts)

namespace {

// Where a line from the box's middle towards `dir` (box space) leaves the box.
glm::vec3 box_exit(glm::vec3 half, glm::vec3 dir) {
  float t = std::numeric_limits<float>::max();
  for (int i = 0; i < 3; ++i)
    if (std::abs(dir[i]) > 1e-5f) t = std::min(t, half[i] / std::abs(dir[i]));
  return t == std::numeric_limits<float>::max() ? glm::vec3(0.0f) : dir * t;
}

}  // namespace

void ImpactBursts::update() {
  const auto* sounds = object().get_component<BusSounds>();
  if (!sounds) return;
  // Hits heard before this component first looked (or while it was off) are not thrown again.
  if (seen_impacts_ < 0 || sounds->impacts() < seen_impacts_) seen_impacts_ = sounds->impacts();
  if (sounds->impacts() == seen_impacts_) return;
  seen_impacts_ = sounds->impacts();
  const Ground ground = dirt ? Ground::dirt : Ground::paved;
  const auto shape = burst_shape(sounds->last_impulse(), sounds->minImpulse, sounds->fullImpulse, ground);
  const auto* body = object().get_component<physics::Body>();
  if (!shape || !body) return;
  // The struck side: against the push, through the shell, at bumper height.
  const glm::vec3 push = sounds->last_push();
  const glm::quat rot = object().rotation();
  glm::vec3 toward = glm::inverse(rot) * -push;
  toward.y = 0.0f;
  const glm::vec3 half = body->size * 0.5f;
  glm::vec3 local = body->center + box_exit(half, glm::length(toward) > 1e-5f ? glm::normalize(toward) : glm::vec3(0, 0, 1));
  local.y = contactHeight;
  const glm::vec3 contact = object().position() + rot * local;
  const float floor = object().position().y;
  emit_burst(particles(), *shape, ground, contact, push, floor, rt().time(), uint32_t(seen_impacts_) * 2654435761u);
  ++bursts_;
  last_count_ = shape->count;
}

void ImpactBursts::disabled() { seen_impacts_ = -1; }

}  // namespace bl::vehicle
