#include "vehicle/vehicle_camera_rig.h"

#include <algorithm>
#include <cmath>

#include "core/level_incidents.h"
#include "platform/graphics/graphics.h"
#include "platform/runtime/facing.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl::vehicle {

BL_REGISTER(VehicleCameraRig)

namespace {

// Looking from `from` at `to`, world up kept up. Looking straight down or up has no "up" to keep;
// any horizontal one will do.
glm::quat camera_rotation(glm::vec3 from, glm::vec3 to) {
  const glm::vec3 dir = to - from;
  if (glm::length(dir) < 1e-5f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 up = std::abs(glm::normalize(dir).y) > 0.999f ? glm::vec3(0, 0, 1) : kWorldUp;
  return look_rotation(dir, up).value_or(glm::quat(1, 0, 0, 0));
}

SceneObject* followed(const VehicleCamera& cam) {
  if (SceneObject* t = cam.target.get()) return t;
  VehicleController* bus = VehicleController::in_play();
  return bus ? &bus->object() : nullptr;
}

// Buses differ in length and in where the driver sits, so the cockpit view is the bus's own:
// the object named this inside the bus's cab, at the driver's eyes, facing the way they look.
constexpr const char* kCockpitEye = "CockpitEye";
}  // namespace

const CameraView& VehicleCameraRig::view_for(int mode) const {
  switch (mode) {
    case VehicleCamera::cockpit: return cockpit;
    case VehicleCamera::high_rear: return highRear;
    default: return chase;
  }
}

void VehicleCameraRig::place(bool cut) {
  auto* cam = object().get_component<VehicleCamera>();
  SceneObject* bus = cam ? followed(*cam) : nullptr;
  if (!bus) return;
  const CameraView& view = view_for(cam->mode);
  CameraPose wanted = desired_pose(view, bus->position(), bus->rotation());
  if (cam->mode == VehicleCamera::cockpit)
    if (SceneObject* eye = bus->find_in_children(kCockpitEye)) {
      wanted.position = wanted.pivot = eye->position();
      wanted.look_at = eye->position() + eye->rotation() * glm::vec3(0.0f, 0.0f, 10.0f);
    }
  // A new mode or a new bus is a cut, not a swoop across the level.
  cut = cut || cam->mode != last_mode_ || ObjectRef(bus) != last_target_;
  pose_ = cut ? wanted : follow(pose_, wanted, view.follow, rt().delta_time());
  last_mode_ = cam->mode;
  last_target_ = ObjectRef(bus);

  glm::vec3 eye = pose_.position;
  blocked_ = false;
  if (view.collide) {
    // From above the bus towards the camera: whatever the line meets stands between the two.
    // The camera jumps in front of an obstacle at once (it must never show its inside) and
    // eases back out once the way is clear.
    const auto cast = rt().physics().line_cast_past(pose_.pivot, eye, uint32_t(obstacleMask), bus->id().packed());
    const std::optional<float> hit = cast ? std::optional<float>(cast->distance) : std::nullopt;
    blocked_ = hit.has_value();
    const float free = glm::length(eye - pose_.pivot);
    const float allowed = glm::length(pulled_in(pose_.pivot, eye, hit, clearance) - pose_.pivot);
    const float rate = view.follow > 0.0f ? view.follow : 5.0f;
    reach_ = cut || allowed < reach_ ? allowed : reach_ + (allowed - reach_) * (1.0f - std::exp(-rate * rt().delta_time()));
    if (free > 1e-4f) eye = pose_.pivot + (eye - pose_.pivot) * (std::min(reach_, free) / free);
  } else {
    reach_ = 1e9f;
  }
  object().set_position(eye);
  object().set_rotation(camera_rotation(eye, pose_.look_at));
  // The feel is the picture's alone: the camera object stays where game rules expect it.
  cam->feel_offset = feel_hit(feel_speed(*bus, eye, pose_.look_at), pose_.look_at) - eye;
  cam->feel_widen = fov_ - base_fov_;
}

glm::vec3 VehicleCameraRig::feel_speed(const SceneObject& bus, glm::vec3 eye, glm::vec3 look_at) {
  const auto* controller = bus.get_component<VehicleController>();
  const float pace =
      controller ? std::clamp(std::abs(controller->speed_kmh()) / kFullFeelKmh, 0.0f, 1.0f) : 0.0f;
  const auto* camera = object().get_component<Camera>();
  base_fov_ = camera ? camera->fov : Lens{}.fov;
  // Eased in, so town speeds widen the view only a little and the open road most.
  fov_ = base_fov_ + speedWiden * pace * pace;
  if (pace <= 0.0f || speedShake <= 0.0f) return eye;
  // A tremble across the view, on game time so a replay shakes the same; a few incommensurate
  // frequencies so it never settles into a visible rhythm.
  const glm::vec3 forward = look_at - eye;
  if (glm::length(forward) < 1e-4f) return eye;
  const glm::vec3 side = glm::normalize(glm::cross(kWorldUp, forward));
  const float t = float(rt().time());
  const float across = std::sin(t * 23.0f) * 0.6f + std::sin(t * 37.0f + 1.3f) * 0.4f;
  const float up = std::sin(t * 29.0f + 0.7f) * 0.6f + std::sin(t * 41.0f + 2.1f) * 0.4f;
  const float amount = speedShake * pace * pace * pace;
  return eye + side * (across * amount) + kWorldUp * (up * amount);
}

void VehicleCameraRig::late_update() { place(false); }
void VehicleCameraRig::snap() { place(true); }

glm::vec3 VehicleCameraRig::feel_hit(glm::vec3 eye, glm::vec3 look_at) const {
  const LevelIncidents& hits = level_incidents();
  const float since = float(hits.since_last_collision(rt().time()));
  if (hits.collisions == 0 || hitJolt <= 0.0f || since < 0.0f || since >= kJoltSeconds) return eye;
  const glm::vec3 forward = look_at - eye;
  if (glm::length(forward) < 1e-4f) return eye;
  const glm::vec3 side = glm::normalize(glm::cross(kWorldUp, forward));
  const float fade = 1.0f - since / kJoltSeconds;
  const float amount = hitJolt * std::clamp(hits.last_impulse / kFullJoltImpulse, 0.25f, 1.0f) * fade * fade;
  return eye + side * (std::sin(since * 55.0f) * amount) + kWorldUp * (std::sin(since * 43.0f + 1.0f) * 0.7f * amount);
}

}  // namespace bl::vehicle
