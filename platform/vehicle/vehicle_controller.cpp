#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>

#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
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
  bool driver = control_;
  // The wheel turns towards the player's steering at a limited rate; without a driver it stays.
  float target = driver ? in.steer : steering_;
  float max_delta = max_steer_rate * Runtime::fixed_delta_time();
  steering_ += std::clamp(target - steering_, -max_delta, max_delta);
  if (model_) {
    bool allowed = driver && engine_;
    model_->step(Runtime::fixed_delta_time(), allowed ? in.throttle : 0.0f, driver ? in.brake : 0.0f,
                 steering_input(), driver && in.handbrake, engine_);
  }
}

}  // namespace bl
