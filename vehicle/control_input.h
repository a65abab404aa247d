#pragma once
// The player's devices as the control mapping reads them: held keys by name, touches, the
// accelerometer and a gamepad. No SDL here: the windowed game fills this from SDL once a frame
// (render/input/sdl_controls.h), tests fill it by hand.
#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace bl::vehicle {

// A finger on the screen, or the mouse while its left button is held. Screen fractions:
// x 0 at the left edge .. 1 at the right, y 0 at the top .. 1 at the bottom.
struct TouchPoint {
  int64_t id = 0;  // the same for as long as the finger stays down
  glm::vec2 at{0.0f};
};

struct GamepadState {
  bool connected = false;
  std::map<std::string, float> axes;  // by game controller axis name ("leftx"): sticks -1..1, triggers 0..1
  std::set<std::string> buttons;      // held buttons by name ("a", "leftshoulder")
};

struct RawControls {
  std::set<std::string> keys;          // held keys by key name ("Up", "W", "Space"), any letter case
  std::vector<TouchPoint> touches;
  float aspect = 16.0f / 9.0f;         // screen width over height, so the on-screen wheel is round
  std::optional<glm::vec3> accelerometer;  // m/s^2 in the device's axes, when it has one
  GamepadState gamepad;
};

}  // namespace bl::vehicle
