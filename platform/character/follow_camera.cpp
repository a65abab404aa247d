#include "platform/character/follow_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(FollowCamera)

namespace {
constexpr float kEaseOut = 4.0f;   // 1/s: how quickly the camera backs out again once clear
}  // namespace

void FollowCamera::started() {
  reach_ = 1e9f;
  place(1.0f);
}

void FollowCamera::late_update() {
  const float dt = rt().delta_time();
  if (dt <= 0.0f) return;
  // Frame-rate independent easing: the same share of the gap closes per second at any rate.
  place(damping <= 0.0f ? 1.0f : 1.0f - std::exp(-damping * dt));
}

void FollowCamera::place(float blend) {
  SceneObject* t = target.get();
  if (!t) return;
  glm::vec3 back = t->forward();
  back.y = 0.0f;
  back = glm::length(back) > 0.0f ? glm::normalize(back) : glm::vec3(0, 0, 1);
  const glm::vec3 want = t->position() - back * distance + glm::vec3(0, height, 0);
  // The easing runs on the unobstructed spot, so a wall that pulled the camera in does not
  // also slow it down when it backs out.
  free_position_ = blend >= 1.0f ? want : glm::mix(free_position_, want, blend);
  const glm::vec3 head = t->position() + glm::vec3(0, look_height, 0);
  glm::vec3 pos = free_position_;
  const glm::vec3 line = pos - head;
  const float free = glm::length(line);
  if (free > 1e-4f) {
    const auto hit = rt().physics().line_cast_past(head, pos, uint32_t(obstacle_mask), t->id().packed());
    const float allowed = hit ? std::clamp(hit->distance - clearance, 0.0f, free) : free;
    const float dt = rt().delta_time();
    reach_ = blend >= 1.0f || allowed < reach_ ? allowed : reach_ + (allowed - reach_) * (1.0f - std::exp(-kEaseOut * dt));
    const float kept = std::min(reach_, free) / free;
    pos = head + line * kept;
    // Pulled in, the camera also rises and looks down over the driver's head, as a boom folding
    // up, so the driver and the street ahead stay in view rather than a shoulder filling it;
    // where something overhead is in the way of that, it stays on the straight line.
    const glm::vec3 raised = pos + glm::vec3(0.0f, rise * (1.0f - kept), 0.0f);
    if (kept < 1.0f && !rt().physics().line_cast_past(head, raised, uint32_t(obstacle_mask), t->id().packed()))
      pos = raised;
  }
  object().set_position(pos);
  const glm::vec3 look = head - pos;
  if (glm::length(look) > 1e-4f) object().set_rotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
}

}  // namespace bl
