/*
 * Builds the control settings in layers: the built-in bindings, then the game's "controls"
 * section, then the player's own file. Both files pass through apply_control_settings(), which
 * hands each part to a small reader that changes only the values it accepts. A rejected value is
 * logged with its file and path and keeps what the layer below gave it, so one mistake does not
 * cost the player the other bindings. The lookup by action name ties the JSON keys to the array
 * slots that ControlMapper reads.
 */
#include "vehicle/control_settings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/log/log.h"
#include "platform/runtime/asset_paths.h"
#include "platform/runtime/settings.h"

namespace bl::vehicle {
namespace {

using json = nlohmann::json;

// Indexed by the Action value, so the order must match the enum. Raising kActionCount without
// adding a name here leaves a null pointer at the end, which action_from_name() would then compare
// against.
constexpr std::array<const char*, kActionCount> kNames = {
    "throttle", "brake",  "steerLeft",     "steerRight",     "handbrake", "reverse",
    "horn",     "camera", "indicatorLeft", "indicatorRight", "hazard", "startEngine"};

}  // namespace

// The bindings the game ships with, also when the settings file is missing.
ControlSettings default_control_settings() {
  // Axis names, wheel and tilt values come from the member initialisers; only bindings and areas
  // are filled in here. What is not listed stays empty: throttle, brake and steering have no pad
  // button because they use axes, and handbrake, reverse, camera, hazard and engine start have no
  // touch area.
  ControlSettings s;
  auto keys = [&](Action a, std::vector<std::string> k) { s.keys[size_t(a)] = std::move(k); };
  keys(Action::throttle, {"Up", "W"});
  keys(Action::brake, {"Down", "S"});
  keys(Action::steer_left, {"Left", "A"});
  keys(Action::steer_right, {"Right", "D"});
  keys(Action::handbrake, {"Space"});
  keys(Action::reverse, {"R"});
  keys(Action::horn, {"H"});
  keys(Action::camera, {"C"});
  keys(Action::indicator_left, {"Q"});
  keys(Action::indicator_right, {"E"});
  keys(Action::hazard, {"X"});
  keys(Action::start_engine, {"Return", "Keypad Enter"});
  auto pad = [&](Action a, std::vector<std::string> b) { s.pad_buttons[size_t(a)] = std::move(b); };
  pad(Action::handbrake, {"a"});
  pad(Action::reverse, {"y"});
  pad(Action::horn, {"leftstick"});
  pad(Action::camera, {"back"});
  pad(Action::indicator_left, {"leftshoulder"});
  pad(Action::indicator_right, {"rightshoulder"});
  pad(Action::hazard, {"x"});
  pad(Action::start_engine, {"start"});
  auto touch = [&](Action a, glm::vec4 r) { s.touch[size_t(a)].rect = r; };
  // Areas are x, y, width, height: this one spans 0.02 to 0.14 across, leaving a gap of 0.02
  // before the right arrow.
  touch(Action::steer_left, {0.02f, 0.62f, 0.12f, 0.32f});
  touch(Action::steer_right, {0.16f, 0.62f, 0.12f, 0.32f});
  touch(Action::brake, {0.72f, 0.66f, 0.11f, 0.30f});
  touch(Action::throttle, {0.86f, 0.56f, 0.12f, 0.40f});
  // Above the arrows and beside the pedals, clear of the sky offer and of the wheel's corner.
  touch(Action::indicator_left, {0.02f, 0.40f, 0.12f, 0.09f});
  touch(Action::indicator_right, {0.16f, 0.40f, 0.12f, 0.09f});
  touch(Action::horn, {0.72f, 0.50f, 0.11f, 0.12f});
  return s;
}

namespace {

// The type test must come first, as get<double>() throws on a string.
bool finite_number(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// A list of names, or one name.
std::optional<std::vector<std::string>> names(const json& j) {
  if (j.is_string()) return std::vector<std::string>{j.get<std::string>()};
  if (!j.is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const json& e : j) {
    // One wrong element rejects the whole list, so a binding is never half applied.
    if (!e.is_string()) return std::nullopt;
    out.push_back(e.get<std::string>());
  }
  // An empty array is a valid answer and leaves the action with no binding, which is how a player
  // can switch one off.
  return out;
}

void bindings(const json& j, std::array<std::vector<std::string>, kActionCount>& into, const std::string& where) {
  if (!j.is_object()) {
    log::warn("{}: expected an object of actions and their names; ignored", where);
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Skipped without a warning, so a settings file can carry a remark among its actions.
    if (it.key() == "note") continue;
    const auto action = action_from_name(it.key());
    if (!action) {
      log::warn("{}: no action '{}'; ignored", where, it.key());
      continue;
    }
    const auto list = names(it.value());
    if (!list) {
      log::warn("{}.{}: expected a name or a list of names; the binding is unchanged", where, it.key());
      continue;
    }
    // Replaces the list rather than adding to it: "horn": "B" leaves only B, and H no longer
    // sounds it.
    into[size_t(*action)] = *list;
  }
}

// Both ends of the range are accepted and an absent key is silent. For the pad's dead zone, 0.9 is
// taken, while 0.95 is reported and the earlier value stays.
void number(const json& parent, const char* key, float& into, float min, float max, const std::string& where) {
  auto it = parent.find(key);
  if (it == parent.end()) return;
  if (!finite_number(*it) || it->get<float>() < min || it->get<float>() > max) {
    log::warn("{}.{}: expected a number from {} to {}; unchanged", where, key, min, max);
    return;
  }
  into = it->get<float>();
}

// Any string is accepted, with no check against known axes; a name the gamepad does not report
// reads as 0 in ControlMapper::pad_axis().
void text(const json& parent, const char* key, std::string& into, const std::string& where) {
  auto it = parent.find(key);
  if (it == parent.end()) return;
  if (!it->is_string()) {
    log::warn("{}.{}: expected a name; unchanged", where, key);
    return;
  }
  into = it->get<std::string>();
}

void touch_areas(const json& j, ControlSettings& s, const std::string& where) {
  if (!j.is_object()) return log::warn("{}: expected an object of actions and areas; ignored", where);
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "note") continue;
    const auto action = action_from_name(it.key());
    const json& r = it.value();
    if (!action) {
      log::warn("{}: no action '{}'; ignored", where, it.key());
    } else if (r.is_null()) {
      // Null gives the area zero size, which empty() recognises, so the control is neither shown
      // nor pressed. Leaving the action out keeps its area instead.
      s.touch[size_t(*action)] = {};
    } else if (r.is_array() && r.size() == 4 && finite_number(r[0]) && finite_number(r[1]) && finite_number(r[2]) &&
               finite_number(r[3])) {
      // All four numbers are checked before this assignment, so an area never mixes old and new
      // values.
      s.touch[size_t(*action)].rect = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
    } else {
      log::warn("{}.{}: expected [x, y, width, height] in screen fractions, or null; unchanged", where, it.key());
    }
  }
}

void wheel(const json& j, ControlSettings& s, const std::string& where) {
  if (!j.is_object()) return log::warn("{}: expected an object; ignored", where);
  if (auto it = j.find("center"); it != j.end()) {
    if (it->is_array() && it->size() == 2 && finite_number((*it)[0]) && finite_number((*it)[1]))
      s.wheel_center = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    else
      log::warn("{}.center: expected [x, y] in screen fractions; unchanged", where);
  }
  number(j, "radius", s.wheel_radius, 0.01f, 1.0f, where);
  number(j, "maxWidth", s.wheel_max_width, 0.02f, 1.0f, where);
  // The lower limit also keeps wheel_steer() from dividing by zero, since it divides by this
  // angle.
  number(j, "maxAngle", s.wheel_max_angle, 10.0f, 1080.0f, where);
  number(j, "returnSpeed", s.wheel_return_speed, 0.0f, 10000.0f, where);
}

void tilt(const json& j, ControlSettings& s, const std::string& where) {
  if (!j.is_object()) return log::warn("{}: expected an object; ignored", where);
  if (auto it = j.find("axis"); it != j.end()) {
    const std::string a = it->is_string() ? it->get<std::string>() : "";
    // The letters are consecutive, so "y" gives 1, the index tilt_steer() uses on the
    // accelerometer vector.
    if (a == "x" || a == "y" || a == "z") s.tilt_axis = a[0] - 'x';
    else log::warn("{}.axis: expected \"x\", \"y\" or \"z\"; unchanged", where);
  }
  if (auto it = j.find("invert"); it != j.end()) {
    if (it->is_boolean()) s.tilt_invert = it->get<bool>();
    else log::warn("{}.invert: expected true or false; unchanged", where);
  }
  // The two ranges overlap and are checked separately, so full lock can end up below the dead
  // zone; tilt_steer() then falls back on its one-degree span.
  number(j, "fullLock", s.tilt_full_lock, 1.0f, 90.0f, where);
  number(j, "deadzone", s.tilt_deadzone, 0.0f, 45.0f, where);
}

}  // namespace

const char* action_name(Action a) { return kNames[size_t(a)]; }

// Throttle, brake, steering, handbrake and camera give false.
bool drives_only(Action a) {
  return a == Action::horn || a == Action::indicator_left || a == Action::indicator_right || a == Action::hazard ||
         a == Action::reverse || a == Action::start_engine;
}

// For display only: the bindings keep the key's own name, and "Keypad Enter" passes through
// unchanged.
std::string key_label(const std::string& key_name) {
  if (key_name == "Return") return "Enter";
  return key_name;
}

float ControlSettings::wheel_radius_on(float aspect) const {
  // Half the allowed width times the aspect turns a share of the width into screen heights. With
  // the defaults, 16:9 allows 0.213, so the radius stays 0.2; 4:3 allows 0.16, which wins.
  return std::min(wheel_radius, 0.5f * wheel_max_width * std::max(aspect, 0.0f));
}

// The match is exact, including case: "steerLeft" is found, "steerleft" is not.
std::optional<Action> action_from_name(const std::string& name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return Action(i);
  return std::nullopt;
}

// Works on its own copy of the base and returns it, so absent sections come back as they were
// given.
ControlSettings apply_control_settings(const json& section, ControlSettings s, const std::string& source) {
  if (!section.is_object()) {
    log::warn("{}: the control settings are not an object; ignored", source);
    return s;
  }
  if (auto it = section.find("keys"); it != section.end()) bindings(*it, s.keys, source + ": controls.keys");
  if (auto it = section.find("gamepad"); it != section.end()) {
    const std::string where = source + ": controls.gamepad";
    if (it->is_object()) {
      text(*it, "steer", s.pad_steer_axis, where);
      text(*it, "throttle", s.pad_throttle_axis, where);
      text(*it, "brake", s.pad_brake_axis, where);
      number(*it, "deadzone", s.pad_deadzone, 0.0f, 0.9f, where);
      // Buttons sit one level deeper than the axes but follow the same rules as the keys.
      if (auto b = it->find("buttons"); b != it->end()) bindings(*b, s.pad_buttons, where + ".buttons");
    } else {
      log::warn("{}: expected an object; ignored", where);
    }
  }
  if (auto it = section.find("touch"); it != section.end()) touch_areas(*it, s, source + ": controls.touch");
  if (auto it = section.find("wheel"); it != section.end()) wheel(*it, s, source + ": controls.wheel");
  if (auto it = section.find("tilt"); it != section.end()) tilt(*it, s, source + ": controls.tilt");
  return s;
}

std::filesystem::path player_controls_file(const std::filesystem::path& data_dir) { return data_dir / "controls.json"; }

ControlSettings load_control_settings(const std::filesystem::path& data_dir) {
  // The game's section goes on first so that the player's file, laid over it below, wins wherever
  // both set a value.
  ControlSettings s = apply_control_settings(settings_section("controls"), default_control_settings(),
                                             (assets_dir() / "settings.json").string());
  const std::filesystem::path file = player_controls_file(data_dir);
  std::error_code ec;
  // An empty directory would make the path relative and pick up a controls.json from the working
  // directory. The error_code overload makes a failed lookup count as no file instead of throwing.
  if (data_dir.empty() || !std::filesystem::exists(file, ec)) return s;
  std::ifstream in(file);
  const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next check
  // catches.
  json j = json::parse(body, nullptr, false);
  // A file that exists but cannot be opened ends here too. The settings returned still include the
  // game's own section.
  if (!in.is_open() || j.is_discarded() || !j.is_object()) {
    log::error("{}: not a JSON object of control settings; the game's own bindings apply", file.string());
    return s;
  }
  // The player may copy the whole "controls" section or just its contents.
  if (auto inner = j.find("controls"); inner != j.end() && inner->is_object()) j = *inner;
  // The settings built so far serve as the base, so the player's file needs only the entries it
  // changes.
  return apply_control_settings(j, std::move(s), file.string());
}

}  // namespace bl::vehicle
