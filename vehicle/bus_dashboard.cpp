/*
 * Poses the steering wheel, hand grip and needle and switches the brake lamps, from what BusDrive
 * and its model report each frame. created() stores the rest rotations that update() turns from,
 * so it must run before the first update. Without a BusDrive the angles fall to zero and the lamps
 * go out.
 */
#include "vehicle/bus_dashboard.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"
#include "vehicle/bus_drive.h"
#include "vehicle/bus_model.h"

namespace bl::vehicle {

BL_REGISTER(BusDashboard)

namespace {
// Lamps do not flicker on a foot resting on the pedal.
constexpr float kBrakeLampPedal = 0.05f;

glm::quat about_z(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }
}  // namespace

void BusDashboard::created() {
  if (SceneObject* w = SteeringWheel.get()) wheel_rest_ = w->local_rotation();
  if (SceneObject* n = Needle.get()) needle_rest_ = n->local_rotation();
  if (SceneObject* g = HandGrip.get()) grip_rest_ = g->local_rotation();
}

void BusDashboard::update() {
  const BusDrive* drive = object().get_component<BusDrive>();
  const BusModel* model = drive ? drive->model() : nullptr;
  const float steer = drive ? drive->steer_angle_deg() : 0.0f;
  const float speed = drive ? std::abs(drive->speed_kmh()) : 0.0f;
  // Steering right turns the rim clockwise as the driver sees it: about -z of a part facing him.
  wheel_turn_deg_ = -steer * steering_ratio;
  // At 60 km/h on a 120 km/h dial with a 240 degree sweep this gives -120; the clamp holds the
  // needle at the end of the dial above full scale.
  needle_deg_ = -needle_sweep_deg * std::clamp(speed / needle_full_scale_kmh, 0.0f, 1.0f);
  // Built from the rest pose rather than the current one, so the turn does not add up from frame
  // to frame.
  if (SceneObject* w = SteeringWheel.get()) w->set_local_rotation(wheel_rest_ * about_z(wheel_turn_deg_));
  // With ratio 12 and limit 100, 10 degrees of steer turns the rim to -120 while the grip stops at
  // -100.
  grip_turn_deg_ = std::clamp(wheel_turn_deg_, -grip_turn_limit_deg, grip_turn_limit_deg);
  if (SceneObject* g = HandGrip.get()) g->set_local_rotation(grip_rest_ * about_z(grip_turn_deg_));
  if (SceneObject* n = Needle.get()) n->set_local_rotation(needle_rest_ * about_z(needle_deg_));
  brake_lit_ = model && model->brake_pedal() > kBrakeLampPedal && speed > 0.5f;
  for (const ObjectRef& lamp : BrakeLamps)
    if (SceneObject* o = lamp.get(); o && o->active_self() != brake_lit_) o->set_active(brake_lit_);
}

}  // namespace bl::vehicle
