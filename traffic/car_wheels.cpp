/*
 * Turns the car's movement along its facing since the last update into one roll angle shared by
 * the wheels, applied over each one's rest rotation.
 */
#include "traffic/car_wheels.h"

#include <cmath>

#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(CarWheels)

namespace {
constexpr const char* kWheel = "Wheel";
}

void CarWheels::created() {
  wheels_.clear();
  for (const auto& child : object().children())
    if (child->name() == kWheel) wheels_.push_back({child->ref(), child->local_rotation()});
  last_position_ = object().position();
}

void CarWheels::update() {
  const glm::vec3 now = object().position();
  const float along = glm::dot(now - last_position_, object().forward());
  // Stored before the early return, so a skipped jump is not measured again on the next update.
  last_position_ = now;
  // A car put back at a far spot (traffic re-entering unseen) jumps: not a roll.
  if (radius <= 0.0f || std::abs(along) > 10.0f) return;
  // At radius 0.35, moving 0.35 forward adds one radian, about 57.3 degrees.
  rolled_deg_ = std::fmod(rolled_deg_ + glm::degrees(along / radius), 360.0f);
  const glm::quat roll = glm::angleAxis(glm::radians(rolled_deg_), glm::vec3(1, 0, 0));
  for (const Wheel& w : wheels_)
    if (SceneObject* o = w.object.get()) o->set_local_rotation(w.rest * roll);
}

}  // namespace bl
