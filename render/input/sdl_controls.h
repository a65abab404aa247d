#pragma once
// The windowed game's bridge from SDL to the control mapping: it watches SDL's events (keys,
// touches, the mouse, game controllers coming and going, the accelerometer) and hands the mapping
// one RawControls a frame. Keys and the mouse are followed by their events rather than read from
// SDL's device state, so every key and click reaches the game through the one event path, a
// scenario's among them. The game library and the headless tests never see SDL; the app
// initialises SDL with
// SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR (besides video and audio) before making one.
//
//   bl::render::SdlControls sdl_controls;                      // after SDL_Init
//   bl::vehicle::ControlMapper controls(bl::vehicle::load_control_settings(data_dir));
//   per event:   sdl_controls.handle(event);
//   per frame:   bl::vehicle::apply_controls(
//                    controls.update(sdl_controls.snapshot(window), bl::control_scheme(), dt));
//                runtime.frame(dt);
#include <SDL.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "render/input/device_orientation.h"
#include "vehicle/control_input.h"

namespace bl::render {

using vehicle::RawControls;

class SdlControls {
 public:
  SdlControls() {
    open_first_controller();
    open_accelerometer();
  }
  ~SdlControls() {
    if (pad_) SDL_GameControllerClose(pad_);
    if (accel_) SDL_SensorClose(accel_);
  }
  SdlControls(const SdlControls&) = delete;
  SdlControls& operator=(const SdlControls&) = delete;

  // Every event of the frame, before snapshot().
  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_CONTROLLERDEVICEADDED:
        if (!pad_) open_controller(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (pad_ && e.cdevice.which == pad_id_) {
          SDL_GameControllerClose(pad_);
          pad_ = nullptr;
          open_first_controller();  // another one plugged in meanwhile takes over
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
        fingers_[e.tfinger.fingerId] = {e.tfinger.x, e.tfinger.y};
        break;
      case SDL_FINGERUP:
        fingers_.erase(e.tfinger.fingerId);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches arrive as fingers already; SDL's mouse copies of them must not count twice.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          mouse_down_ = e.type == SDL_MOUSEBUTTONDOWN;
          mouse_at_ = glm::vec2(float(e.button.x), float(e.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) mouse_at_ = glm::vec2(float(e.motion.x), float(e.motion.y));
        break;
      case SDL_KEYDOWN:
        keys_.insert(SDL_GetKeyName(e.key.keysym.sym));
        break;
      case SDL_KEYUP:
        keys_.erase(SDL_GetKeyName(e.key.keysym.sym));
        break;
      case SDL_WINDOWEVENT:
        // Keys let go of while another window has the focus never come up here.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keys_.clear();
        break;
      case SDL_SENSORUPDATE:
        if (accel_ && e.sensor.which == SDL_SensorGetInstanceID(accel_))
          accel_value_ = glm::vec3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]);
        break;
      default:
        break;
    }
  }

  // The devices' state now.
  RawControls snapshot(SDL_Window* window) const {
    RawControls r;
    r.keys = keys_;
    int w = 1, h = 1;
    if (window) SDL_GetWindowSize(window, &w, &h);
    r.aspect = h > 0 ? float(w) / float(h) : 1.0f;
    for (const auto& [id, at] : fingers_) r.touches.push_back({int64_t(id), at});
    if (mouse_down_)
      r.touches.push_back({kMouseTouch, {mouse_at_.x / float(std::max(w, 1)), mouse_at_.y / float(std::max(h, 1))}});
    r.accelerometer = accel_value_;
    // A browser's SDL has no sensors: the page's orientation events are the device's tilt.
    if (!r.accelerometer) r.accelerometer = page_gravity();
    if (pad_) {
      r.gamepad.connected = true;
      for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        const auto axis = SDL_GameControllerAxis(a);
        if (const char* name = SDL_GameControllerGetStringForAxis(axis))
          r.gamepad.axes[name] = float(SDL_GameControllerGetAxis(pad_, axis)) / 32767.0f;
      }
      for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const auto button = SDL_GameControllerButton(b);
        const char* name = SDL_GameControllerGetStringForButton(button);
        if (name && SDL_GameControllerGetButton(pad_, button)) r.gamepad.buttons.insert(name);
      }
    }
    return r;
  }

 private:
  static constexpr int64_t kMouseTouch = -1;  // finger ids are SDL's, never negative

  void open_controller(int device_index) {
    if (!SDL_IsGameController(device_index)) return;
    pad_ = SDL_GameControllerOpen(device_index);
    pad_id_ = pad_ ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) : -1;
  }
  void open_first_controller() {
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) open_controller(i);
  }
  // The first accelerometer, if the device has one (phones do; desktops mostly do not).
  void open_accelerometer() {
    for (int i = 0; i < SDL_NumSensors() && !accel_; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accel_ = SDL_SensorOpen(i);
  }

  SDL_GameController* pad_ = nullptr;
  SDL_JoystickID pad_id_ = -1;
  SDL_Sensor* accel_ = nullptr;
  std::map<SDL_FingerID, glm::vec2> fingers_;
  bool mouse_down_ = false;
  glm::vec2 mouse_at_{0.0f};      // window coordinates
  std::set<std::string> keys_;    // held, by SDL's key names
  std::optional<glm::vec3> accel_value_;
};

}  // namespace bl::render
