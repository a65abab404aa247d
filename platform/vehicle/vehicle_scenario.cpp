// Scenario access to the vehicle pieces: the path `controls.scheme` and the step `steer`.
#include <algorithm>

#include "platform/runtime/runtime.h"
#include "platform/scenario/extensions.h"
#include "platform/vehicle/control_scheme.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {
namespace {

// Initialising this constant runs the lambda during static initialisation, so both registrations
// happen without a call from elsewhere.
[[maybe_unused]] const bool controls_path_registered = [] {
  scenario::add_root("controls", [](const std::string& rest) {
    if (rest != "scheme") throw scenario::PathError("controls has no field '" + rest + "'");
    return Cursor::of(control_scheme_name(control_scheme()));
  });
  scenario::add_step("steer", [](const json& a, const scenario::PathEvaluator&) {
    if (!a.is_number() && !a.is_null()) throw std::invalid_argument("expects a steering value from -1 to 1, or null");
    VehicleController* v = VehicleController::in_play();
    if (!v) throw scenario::ValueError("no bus is in play");
    // The override outlasts the step: it holds until a later `steer` with null clears it, and the
    // controller passes it to the model even while the player may not drive. Numbers out of range
    // are clamped, so 1.5 steers as 1.
    v->override_steering(a.is_null() ? std::nullopt : std::optional<float>(std::clamp(a.get<float>(), -1.0f, 1.0f)));
  });
  return true;
}();

}  // namespace
}  // namespace bl
