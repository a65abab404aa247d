#pragma once
// From the player's devices to driving: the control scheme's touch controls (buttons, tilt or
// the on-screen wheel), and whatever the scheme, the keyboard and a gamepad. SDL-free: the
// windowed game hands it RawControls once a frame (see vehicle/README.md for the call).
#include "platform/runtime/services.h"
#include "platform/vehicle/control_scheme.h"
#include "vehicle/control_input.h"
#include "vehicle/control_settings.h"

namespace bl::vehicle {

// One frame of the player's driving.
struct ControlOutput {
  Input::Drive drive;
  bool horn = false;              // held
  bool camera_next = false;       // these six: pressed this frame
  bool reverse = false;
  bool indicator_left = false;
  bool indicator_right = false;
  bool hazard = false;
  bool start_engine = false;      // the window presses the engine-start control with it, as a tap would
  // For drawing the touch controls: which are pressed, and the on-screen wheel's turn (degrees).
  std::array<bool, kActionCount> touch_pressed{};
  float wheel_angle = 0.0f;
};

class ControlMapper {
 public:
  explicit ControlMapper(ControlSettings settings = default_control_settings());

  ControlOutput update(const RawControls& raw, ControlScheme scheme, float dt);

  const ControlSettings& settings() const { return s_; }
  // Which touch controls the scheme shows (tilt without an accelerometer falls back to buttons).
  bool shows(Action a, ControlScheme scheme, bool has_accelerometer) const;

 private:
  bool key_held(const RawControls& raw, Action a) const;
  bool pad_held(const RawControls& raw, Action a) const;
  bool touch_held(const RawControls& raw, Action a, ControlScheme scheme) const;
  float pad_axis(const RawControls& raw, const std::string& axis) const;
  float tilt_steer(glm::vec3 accelerometer) const;
  float wheel_steer(const RawControls& raw, float dt);

  ControlSettings s_;
  std::array<bool, kActionCount> was_held_{};
  // The on-screen wheel: the touch holding it and where it last was (angle around the centre).
  std::optional<int64_t> wheel_touch_;
  float wheel_grab_angle_ = 0.0f;
  float wheel_angle_ = 0.0f;  // degrees, positive clockwise (right)
};

// Hands one frame to the game: the drive input for the vehicle controller, the horn, indicators
// and reverse to the bus in play while the player may drive it, the camera step to the vehicle
// camera. Call before the frame runs (the windowed game's input phase).
void apply_controls(const ControlOutput& out);

}  // namespace bl::vehicle
