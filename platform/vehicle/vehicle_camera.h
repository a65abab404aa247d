#pragma once
// The vehicle camera: follows the bus in one of its modes (chase, cockpit, high rear view).
// The game reaches it through its single instance to step to the next mode.
#include <string>

#include <glm/vec3.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class VehicleCamera : public Component {
  BL_COMPONENT(VehicleCamera)
 public:
  static void describe(auto& c) {
    c.field("target", &VehicleCamera::target)
        .field("mode", &VehicleCamera::mode)
        .property("cameraMode", [](const VehicleCamera& v) { return v.mode; }).on_object()
        .property("modeName", [](const VehicleCamera& v) { return std::string(mode_name(v.mode)); })
        .static_field("instance", &VehicleCamera::instance)
        .method("NextMode", &VehicleCamera::next_mode);
  }

  enum Mode { chase = 0, cockpit = 1, high_rear = 2 };
  static constexpr int kModes = 3;

  static inline Handle<VehicleCamera> instance;
  ObjectRef target;  // the bus it follows
  int mode = chase;
  // What the camera's rig adds to the picture alone (speed and hits felt through the lens): the
  // view drawn from this camera is moved by `feel_offset` (m) and widened by `feel_widen`
  // (degrees). The camera's object and lens stay as they are, since game rules read them (traffic
  // keeps out of the player's sight).
  glm::vec3 feel_offset{0.0f};
  float feel_widen = 0.0f;

  void created() override {
    instance = Handle<VehicleCamera>(this);
    if (mode < 0 || mode >= kModes) mode = chase;  // a scene's stray index must not leave the cycle
  }
  // Switches to the next camera mode, wrapping after the last.
  void next_mode() { mode = (mode + 1) % kModes; }

  static const char* mode_name(int m) {
    switch (m) {
      case cockpit: return "cockpit";
      case high_rear: return "highRear";
      default: return "chase";
    }
  }
};

}  // namespace bl
