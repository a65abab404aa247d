#include "vehicle/impact_bursts.h"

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
// m: how far past the bus's shell it looks for the struck face, and how far off it a burst starts.
constexpr float kLookBeyond = 1.0f;
constexpr float kOffTheFace = 0.1f;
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
  // The struck side: against the push, at the end of it that led into the obstacle.
  const glm::quat rot = object().rotation();
  const glm::quat to_bus = glm::inverse(rot);
  const glm::vec3 velocity = body->velocity();
  const glm::vec3 local = struck_point(body->size * 0.5f, body->center, to_bus * sounds->last_push(), to_bus * velocity,
                                       contactHeight);
  glm::vec3 contact = object().position() + rot * local;
  glm::vec3 away = sounds->last_push();
  // The struck thing's own face, found by looking from the middle of the bus through that point:
  // the bus's shell sinks a little into what it hits, and a burst inside a wall shows nothing.
  glm::vec3 middle = object().position() + rot * body->center;
  middle.y = contact.y;
  const glm::vec3 through = contact - middle;
  if (glm::length(through) > 1e-3f) {
    const glm::vec3 reach = through + glm::normalize(through) * kLookBeyond;
    if (const auto hit = rt().physics().line_cast(middle, middle + reach, ~(1u << object().layer()))) {
      away = glm::vec3(hit->normal.x, 0.0f, hit->normal.z);
      away = glm::length(away) > 1e-3f ? glm::normalize(away) : sounds->last_push();
      contact = hit->point + away * kOffTheFace;
    }
  }
  const float floor = object().position().y;
  emit_burst(particles(), *shape, ground, contact, away, velocity, floor, rt().time(),
             uint32_t(seen_impacts_) * 2654435761u);
  ++bursts_;
  last_count_ = shape->count;
  last_contact_ = contact;
}

void ImpactBursts::disabled() { seen_impacts_ = -1; }

}  // namespace bl::vehicle
