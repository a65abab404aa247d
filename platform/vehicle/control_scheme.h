#pragma once
// The global control scheme of the vehicle controller: how touch input steers the bus. It
// applies to every bus at once and lasts while the game runs; it is never stored.
#include <string>

namespace bl {

enum class ControlScheme { buttons, tilt, wheel };

ControlScheme control_scheme();
void set_control_scheme(ControlScheme s);
const char* control_scheme_name(ControlScheme s);  // "buttons", "tilt", "wheel"

}  // namespace bl
