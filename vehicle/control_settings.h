#pragma once
// The player's control settings: key and gamepad bindings, where the touch controls sit, how the
// tilt and the on-screen wheel respond. The defaults are the "controls" section of
// assets/settings.json; a player changes them in controls.json in the game's data directory,
// which needs to hold only what it changes (a binding given there replaces that action's keys).
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace bl::vehicle {

enum class Action {
  throttle, brake, steer_left, steer_right, handbrake, reverse, horn, camera, indicator_left, indicator_right, hazard,
  start_engine
};
inline constexpr size_t kActionCount = 12;
const char* action_name(Action a);  // the settings' names: "throttle", "steerLeft", "indicatorRight", ...
std::optional<Action> action_from_name(const std::string& name);
// The actions that only mean something while the player drives the bus (no use on foot).
bool drives_only(Action a);

// How a key bound in the settings reads to a player ("Return" is the key labelled Enter).
std::string key_label(const std::string& key_name);

// A touch area in screen fractions (x, y of the top-left corner, width, height).
struct TouchRect {
  glm::vec4 rect{0.0f};
  bool contains(glm::vec2 p) const {
    return p.x >= rect.x && p.y >= rect.y && p.x <= rect.x + rect.z && p.y <= rect.y + rect.w;
  }
  bool empty() const { return rect.z <= 0.0f || rect.w <= 0.0f; }
};

struct ControlSettings {
  std::array<std::vector<std::string>, kActionCount> keys;         // key names, compared without case
  std::array<std::vector<std::string>, kActionCount> pad_buttons;  // game controller button names
  std::array<TouchRect, kActionCount> touch;                       // empty: no touch control
  std::string pad_steer_axis = "leftx";
  std::string pad_throttle_axis = "righttrigger";
  std::string pad_brake_axis = "lefttrigger";
  float pad_deadzone = 0.12f;
  // The on-screen wheel: centre in screen fractions, radius in screen heights, but never wider
  // than `wheel_max_width` of the screen, so on a squarer screen it keeps to its corner.
  glm::vec2 wheel_center{0.16f, 0.72f};
  float wheel_radius = 0.2f;
  float wheel_max_width = 0.24f;
  float wheel_max_angle = 180.0f;      // degrees of wheel for full lock
  float wheel_return_speed = 540.0f;   // degrees per second back to the centre once let go
  // Tilt: which accelerometer axis leans when the device is turned like a steering wheel.
  int tilt_axis = 1;                   // 0 x, 1 y, 2 z
  bool tilt_invert = false;
  float tilt_full_lock = 25.0f;        // degrees of lean for full lock
  float tilt_deadzone = 2.0f;          // degrees that count as straight

  const std::vector<std::string>& keys_for(Action a) const { return keys[size_t(a)]; }
  const std::vector<std::string>& buttons_for(Action a) const { return pad_buttons[size_t(a)]; }
  const TouchRect& touch_for(Action a) const { return touch[size_t(a)]; }
  // The on-screen wheel's radius in screen heights on a screen of that width over height.
  float wheel_radius_on(float aspect) const;
};

// The bindings and layout the game ships with (what assets/settings.json also says).
ControlSettings default_control_settings();

// Settings from a "controls" object laid over `base`; what is malformed is reported with
// `source` (the file) and left as in `base`.
ControlSettings apply_control_settings(const nlohmann::json& section, ControlSettings base, const std::string& source);

// The game's settings (assets/settings.json, "controls") with the player's data_dir/controls.json
// over them. A missing player file is normal; a broken one is reported and ignored.
ControlSettings load_control_settings(const std::filesystem::path& data_dir);

// The player's file of control settings in the data directory.
std::filesystem::path player_controls_file(const std::filesystem::path& data_dir);

}  // namespace bl::vehicle
