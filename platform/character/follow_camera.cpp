#include "platform/character/follow_camera.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(FollowCamera)

void FollowCamera::started() { place(1.0f); }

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
  const glm::vec3 pos = glm::mix(object().position(), want, blend);
  object().set_position(pos);
  const glm::vec3 look = t->position() + glm::vec3(0, look_height, 0) - pos;
  if (glm::length(look) > 1e-4f) object().set_rotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
}

}  // namespace bl
