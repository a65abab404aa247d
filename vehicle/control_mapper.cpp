/*
 * Merges keys, gamepad, touches and tilt into one ControlOutput per frame, then passes that to the
 * running game. update() first settles the analogue touch steering, then works out which actions
 * are held, and compares them with the previous call to find new presses. The held flags and the
 * on-screen wheel's grip and angle carry over between calls, so one mapper should see each frame
 * once and in order. apply_controls() keeps no state and acts on whatever single-frame presses it
 * is given.
 */
#include "vehicle/control_mapper.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicle/bus_signals.h"

namespace bl::vehicle {
namespace {

constexpr float kDegPerRad = 180.0f / std::numbers::pi_v<float>;

bool same_name(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: tolower is undefined for a negative char, which a non-ASCII key
           // name can contain.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Compares pair by pair because a set lookup would be case-sensitive. An action with no bindings
// is never held.
bool any_named(const std::set<std::string>& held, const std::vector<std::string>& bound) {
  for (const std::string& b : bound)
    for (const std::string& h : held)
      if (same_name(h, b)) return true;
  return false;
}

// The larger of two steering demands wins, so a released key never cancels the wheel.
float stronger(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

// Brings an angle into (-180, 180], so 350 becomes -10 and -180 becomes 180.
float wrap_degrees(float d) {
  while (d > 180.0f) d -= 360.0f;
  while (d <= -180.0f) d += 360.0f;
  return d;
}

}  // namespace

ControlMapper::ControlMapper(ControlSettings settings) : s_(std::move(settings)) {}

bool ControlMapper::shows(Action a, ControlScheme scheme, bool has_accelerometer) const {
  if (s_.touch_for(a).empty()) return false;
  // Only the arrows depend on the scheme, since the wheel and a working tilt sensor steer in their
  // place; pedals and the rest show in every scheme.
  if (a == Action::steer_left || a == Action::steer_right)
    return scheme == ControlScheme::buttons || (scheme == ControlScheme::tilt && !has_accelerometer);
  return true;
}

bool ControlMapper::key_held(const RawControls& raw, Action a) const { return any_named(raw.keys, s_.keys_for(a)); }

bool ControlMapper::pad_held(const RawControls& raw, Action a) const {
  return raw.gamepad.connected && any_named(raw.gamepad.buttons, s_.buttons_for(a));
}

bool ControlMapper::touch_held(const RawControls& raw, Action a, ControlScheme scheme) const {
  // Uses the same test as the drawing side, so a control that is not shown cannot be pressed.
  if (!shows(a, scheme, raw.accelerometer.has_value())) return false;
  const TouchRect& area = s_.touch_for(a);
  return std::any_of(raw.touches.begin(), raw.touches.end(), [&](const TouchPoint& t) {
    // The finger holding the wheel may stray over a pedal or the horn without pressing it. With no
    // wheel held, the empty optional differs from every id and all touches count.
    return t.id != wheel_touch_ && area.contains(t.at);
  });
}

float ControlMapper::pad_axis(const RawControls& raw, const std::string& axis) const {
  if (!raw.gamepad.connected) return 0.0f;
  auto it = raw.gamepad.axes.find(axis);
  if (it == raw.gamepad.axes.end()) return 0.0f;
  const float v = std::clamp(it->second, -1.0f, 1.0f), dead = s_.pad_deadzone;
  if (std::abs(v) <= dead) return 0.0f;
  // With a dead zone of 0.12, a reading of 0.56 becomes 0.44 / 0.88 = 0.5, and full deflection
  // still reaches 1.
  return std::copysign((std::abs(v) - dead) / (1.0f - dead), v);  // no jump at the dead zone's edge
}

float ControlMapper::tilt_steer(glm::vec3 a) const {
  const float g = glm::length(a);
  if (g < 1.0f) return 0.0f;  // free fall or a dead sensor: no lean to read
  // Dividing by the length leaves only direction, so a jolt along the same line does not change
  // the lean. The clamp keeps rounding from pushing asin outside its domain.
  float lean = std::asin(std::clamp(a[s_.tilt_axis] / g, -1.0f, 1.0f)) * kDegPerRad;
  if (s_.tilt_invert) lean = -lean;
  const float beyond = std::max(std::abs(lean) - s_.tilt_deadzone, 0.0f);
  // The floor of one degree avoids a zero or negative divisor when full lock is set at or below
  // the dead zone. By default the span is 23, so a lean of 13.5 degrees steers 11.5 / 23 = 0.5.
  const float span = std::max(s_.tilt_full_lock - s_.tilt_deadzone, 1.0f);
  return std::copysign(std::min(beyond / span, 1.0f), lean);
}

// The wheel turns with the finger around its centre; let go, it springs back to straight.
float ControlMapper::wheel_steer(const RawControls& raw, float dt) {
  auto square = [&](glm::vec2 p) { return glm::vec2(p.x * raw.aspect, p.y); };  // screen heights
  const glm::vec2 centre = square(s_.wheel_center);
  const float radius = s_.wheel_radius_on(raw.aspect);
  auto angle_of = [&](glm::vec2 p) {
    const glm::vec2 d = square(p) - centre;
    return std::atan2(d.y, d.x) * kDegPerRad;  // screen y points down: clockwise is positive
  };
  const TouchPoint* holding = nullptr;
  // The holding finger is matched by id alone, so it keeps the wheel even after sliding outside
  // the rim.
  for (const TouchPoint& t : raw.touches)
    if (wheel_touch_ && t.id == *wheel_touch_) holding = &t;
  // Once that finger lifts, another one already inside the circle takes over in the same frame.
  // Storing its angle at the grab keeps the wheel from jumping to it.
  if (!holding) {
    wheel_touch_.reset();
    for (const TouchPoint& t : raw.touches)
      if (glm::length(square(t.at) - centre) <= radius) {
        wheel_touch_ = t.id;
        wheel_grab_angle_ = angle_of(t.at);
        holding = &t;
        break;
      }
  }
  if (holding) {
    // Near the hub the angle is noise; the wheel waits until the finger is back on the rim.
    if (glm::length(square(holding->at) - centre) > 0.15f * radius) {
      const float now = angle_of(holding->at);
      // Adding small wrapped steps lets the wheel pass half a turn: from 170 to -170 the raw
      // difference is -340, which counts as +20.
      wheel_angle_ += wrap_degrees(now - wheel_grab_angle_);
      wheel_grab_angle_ = now;
    }
  } else {
    const float back = s_.wheel_return_speed * dt;
    // At 540 degrees per second, a 0.02 s frame gives back 10.8 degrees; a smaller remainder goes
    // straight to 0 so the wheel never swings past centre.
    wheel_angle_ = std::abs(wheel_angle_) <= back ? 0.0f : wheel_angle_ - std::copysign(back, wheel_angle_);
  }
  // The stored angle is limited, not just the result, so turning back from full lock responds at
  // once.
  wheel_angle_ = std::clamp(wheel_angle_, -s_.wheel_max_angle, s_.wheel_max_angle);
  return wheel_angle_ / s_.wheel_max_angle;
}

ControlOutput ControlMapper::update(const RawControls& raw, ControlScheme scheme, float dt) {
  ControlOutput out;
  float touch_steer = 0.0f;
  if (scheme == ControlScheme::wheel) {
    // Must run before the loop below, because touch_held() leaves out the touch that the wheel has
    // just claimed.
    touch_steer = wheel_steer(raw, dt);
  } else {
    // Another scheme drops the grip and the angle, so a later return to the wheel starts straight.
    wheel_touch_.reset();
    wheel_angle_ = 0.0f;
    if (scheme == ControlScheme::tilt && raw.accelerometer) touch_steer = tilt_steer(*raw.accelerometer);
  }
  out.wheel_angle = wheel_angle_;

  std::array<bool, kActionCount> held{};
  for (size_t i = 0; i < kActionCount; ++i) {
    const Action a = Action(i);
    out.touch_pressed[i] = touch_held(raw, a, scheme);
    held[i] = key_held(raw, a) || pad_held(raw, a) || out.touch_pressed[i];
  }
  auto is_held = [&](Action a) { return held[size_t(a)]; };
  // A press is counted across all devices together: pressing the pad button while the key for the
  // same action is already held gives no second press.
  auto pressed = [&](Action a) { return held[size_t(a)] && !was_held_[size_t(a)]; };

  // Left and right held together cancel to 0, which lets an analogue source steer.
  const float digital_steer = float(is_held(Action::steer_right)) - float(is_held(Action::steer_left));
  // Sources compete rather than add: keys 0, stick -0.4 and wheel 0.7 give 0.7. On equal strength
  // the earlier one stays, keys first, then the stick.
  out.drive.steer = std::clamp(stronger(stronger(digital_steer, pad_axis(raw, s_.pad_steer_axis)), touch_steer), -1.0f, 1.0f);
  out.drive.throttle = std::max(is_held(Action::throttle) ? 1.0f : 0.0f, std::max(pad_axis(raw, s_.pad_throttle_axis), 0.0f));
  out.drive.brake = std::max(is_held(Action::brake) ? 1.0f : 0.0f, std::max(pad_axis(raw, s_.pad_brake_axis), 0.0f));
  out.drive.handbrake = is_held(Action::handbrake);
  out.horn = is_held(Action::horn);
  out.camera_next = pressed(Action::camera);
  out.reverse = pressed(Action::reverse);
  out.indicator_left = pressed(Action::indicator_left);
  out.indicator_right = pressed(Action::indicator_right);
  out.hazard = pressed(Action::hazard);
  out.start_engine = pressed(Action::start_engine);
  // Saved only after the presses are read; any earlier and pressed() would be false for every
  // action.
  was_held_ = held;
  return out;
}

void apply_controls(const ControlOutput& out) {
  // Written before the checks below, so it happens with no bus in play or while the player may not
  // drive.
  rt().input().drive = out.drive;
  if (out.camera_next)
    if (VehicleCamera* cam = VehicleCamera::instance.get(); cam && cam->is_active()) cam->next_mode();
  VehicleController* bus = VehicleController::in_play();
  if (!bus) return;
  BusSignals* signals = bus->object().get_component<BusSignals>();
  if (!bus->player_control()) {
    // A horn held at the moment control is taken away would otherwise get no release.
    if (signals) signals->set_horn(false);
    return;
  }
  // Handled before the signals check because reversing does not need a BusSignals component.
  if (out.reverse) bus->toggle_reverse();
  if (!signals) return;
  signals->set_horn(out.horn);
  if (out.indicator_left) signals->IndicatorLeft();
  if (out.indicator_right) signals->IndicatorRight();
  if (out.hazard) signals->Hazard();
}

}  // namespace bl::vehicle
