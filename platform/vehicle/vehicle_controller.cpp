#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>

#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/runtime/tags.h"
#include "platform/vehicle/control_scheme.h"
#include "platform/vehicle/vehicle_camera.h"

namespace bl {

BL_REGISTER(VehicleController)
BL_REGISTER(VehicleCamera)

namespace {
ControlScheme g_scheme = ControlScheme::buttons;  // the default: touch buttons
}

ControlScheme control_scheme() { return g_scheme; }
void set_control_scheme(ControlScheme s) { g_scheme = s; }
const char* control_scheme_name(ControlScheme s) {
  switch (s) {
    case ControlScheme::buttons: return "buttons";
    case ControlScheme::tilt: return "tilt";
    case ControlScheme::wheel: return "wheel";
  }
  return "buttons";
}

void VehicleController::fixed_update() {
  const Input::Drive& in = rt().input().drive;
  const bool driver = control_;
  // The steering wheel in the driver's hands turns towards the player's steering at a limited
  // rate; without a driver it stays.
  float target = driver ? std::clamp(in.steer, -1.0f, 1.0f) : steering_;
  float max_delta = max_steer_rate * Runtime::fixed_delta_time();
  steering_ += std::clamp(target - steering_, -max_delta, max_delta);
  if (!model_) return;
  VehicleInputs allowed;
  allowed.driver = driver;
  allowed.engine_on = engine_;
  allowed.throttle = driver && engine_ ? std::clamp(in.throttle, 0.0f, 1.0f) : 0.0f;
  allowed.brake = driver ? std::clamp(in.brake, 0.0f, 1.0f) : 0.0f;
  allowed.handbrake = driver && in.handbrake;
  // The model gets the player's demand itself: it has its own steering response, slow to turn
  // in at speed and quick back to straight. Fed the hands' rate-limited wheel instead, a key let
  // go at speed would keep turning the bus for as long as the hands take back to the centre,
  // the swing a keyboard player then has to catch.
  allowed.steer = steer_override_ ? *steer_override_ : target;
  model_->step(Runtime::fixed_delta_time(), allowed);
}

VehicleController* VehicleController::in_play() {
  VehicleController *player = nullptr, *first = nullptr;
  rt().walk_objects([&](SceneObject& o) {
    if (player || !o.active_in_hierarchy()) return;
    VehicleController* c = o.get_component<VehicleController>();
    if (!c) return;
    if (o.tag() == tags::player) player = c;
    else if (!first) first = c;
  });
  return player ? player : first;
}

}  // namespace bl
