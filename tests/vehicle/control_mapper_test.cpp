// From devices to driving: keyboard, gamepad and each touch scheme, the actions' single presses,
// and the player's bindings file over the game's.
#include "vehicle/control_mapper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/log/log.h"

namespace bl::vehicle {
namespace {

// Only the keyboard is filled in; the gamepad, touches and accelerometer keep the defaults of
// RawControls, so a result can come from the keys alone.
RawControls keys(std::set<std::string> held) {
  RawControls r;
  r.keys = std::move(held);
  return r;
}

TouchPoint touch(int64_t id, glm::vec2 at) { return {id, at}; }

// The rect holds a corner in x and y and its size in z and w: {0.1, 0.2, 0.2, 0.1} has its middle
// at (0.2, 0.25).
glm::vec2 middle_of(const TouchRect& r) { return {r.rect.x + r.rect.z / 2, r.rect.y + r.rect.w / 2}; }

TEST(ControlMapper, KeyboardDrivesInEverySchemeWithArrowsOrLettersInAnyCase) {
  for (ControlScheme scheme : {ControlScheme::buttons, ControlScheme::tilt, ControlScheme::wheel}) {
    // A new mapper for each scheme, but the rows below share it: each row must depend only on the
    // keys held in that frame, and the last, with none held, must leave nothing pressed.
    ControlMapper m;
    struct Row { std::set<std::string> held; float throttle, brake, steer; bool handbrake; };
    // Opposite keys cancel to 0 rather than one winning, and "w" and "SPACE" check that letter
    // case does not matter.
    const Row rows[] = {{{"Up"}, 1, 0, 0, false},     {{"w", "a"}, 1, 0, -1, false},
                        {{"Down", "D"}, 0, 1, 1, false}, {{"Left", "Right"}, 0, 0, 0, false},
                        {{"SPACE"}, 0, 0, 0, true},   {{}, 0, 0, 0, false}};
    for (const Row& r : rows) {
      const ControlOutput out = m.update(keys(r.held), scheme, 0.016f);
      // Exact comparison after a single frame: a key gives its full value at once. Slowing the
      // turn of the wheels is left to the bus, not to the mapper.
      EXPECT_EQ(out.drive.throttle, r.throttle);
      EXPECT_EQ(out.drive.brake, r.brake);
      EXPECT_EQ(out.drive.steer, r.steer);
      EXPECT_EQ(out.drive.handbrake, r.handbrake);
    }
  }
}

TEST(ControlMapper, ActionsFireOnceAPressAndTheHornWhileHeld) {
  ControlMapper m;
  ControlOutput out = m.update(keys({"C", "Q", "H"}), ControlScheme::buttons, 0.016f);
  EXPECT_TRUE(out.camera_next && out.indicator_left && out.horn);
  // The same keys again without a release between: the mapper has to remember the frame before to
  // tell a new press from a held key. The horn follows the key itself and stays on.
  out = m.update(keys({"C", "Q", "H"}), ControlScheme::buttons, 0.016f);
  EXPECT_FALSE(out.camera_next || out.indicator_left);
  EXPECT_TRUE(out.horn);
  // The first three keys go up in the same frame as three others go down, so each action must see
  // its own press without waiting for a frame with nothing held.
  out = m.update(keys({"E", "X", "R"}), ControlScheme::buttons, 0.016f);
  EXPECT_TRUE(out.indicator_right && out.hazard && out.reverse);
  EXPECT_FALSE(out.horn);
}

TEST(ControlMapper, EnterOrThePadsStartPressesStartOncePerPress) {
  ControlMapper m;
  for (const char* key : {"Return", "Keypad Enter"}) {
    EXPECT_TRUE(m.update(keys({key}), ControlScheme::buttons, 0.016f).start_engine) << key;
    EXPECT_FALSE(m.update(keys({key}), ControlScheme::buttons, 0.016f).start_engine) << key << " held";
    // A frame with no keys ends the press, so that the next key, and after the loop the pad's
    // button, starts from an action that is not held.
    m.update(keys({}), ControlScheme::buttons, 0.016f);
  }
  RawControls pad;
  pad.gamepad.connected = true;
  pad.gamepad.buttons = {"start"};
  EXPECT_TRUE(m.update(pad, ControlScheme::wheel, 0.016f).start_engine);
  EXPECT_EQ(key_label("Return"), "Enter");
  EXPECT_EQ(key_label("Space"), "Space");
}

TEST(ControlMapper, TheHornAndIndicatorsHaveTouchButtonsInEveryScheme) {
  const ControlSettings s = default_control_settings();
  for (ControlScheme scheme : {ControlScheme::buttons, ControlScheme::tilt, ControlScheme::wheel}) {
    ControlMapper m;
    RawControls r;
    // Two fingers with different ids in one frame, so both buttons must answer at the same time.
    r.touches = {touch(1, middle_of(s.touch_for(Action::horn))), touch(2, middle_of(s.touch_for(Action::indicator_left)))};
    ControlOutput out = m.update(r, scheme, 0.016f);
    EXPECT_TRUE(out.horn && out.indicator_left && !out.indicator_right);
    EXPECT_TRUE(out.touch_pressed[size_t(Action::horn)] && out.touch_pressed[size_t(Action::indicator_left)]);
    out = m.update(r, scheme, 0.016f);
    EXPECT_TRUE(out.horn) << "held";
    EXPECT_FALSE(out.indicator_left) << "once a touch";
    // The first two fingers are gone and one with a new id lands on the other indicator, which
    // must count as a press of its own.
    r.touches = {touch(3, middle_of(s.touch_for(Action::indicator_right)))};
    EXPECT_TRUE(m.update(r, scheme, 0.016f).indicator_right);
  }
  for (Action a : {Action::horn, Action::indicator_left, Action::indicator_right}) EXPECT_TRUE(drives_only(a));
  for (Action a : {Action::throttle, Action::brake, Action::steer_left}) EXPECT_FALSE(drives_only(a)) << "walks too";
}

TEST(ControlMapper, AGamepadDrivesWithADeadZoneWithoutAJumpAtItsEdge) {
  ControlMapper m;
  RawControls r;
  r.gamepad.connected = true;
  r.gamepad.axes = {{"leftx", 0.1f}, {"righttrigger", 1.0f}, {"lefttrigger", 0.0f}};
  EXPECT_EQ(m.update(r, ControlScheme::buttons, 0.016f).drive.steer, 0.0f);
  // Just past the edge the stick starts from zero, not from its raw value: with a dead zone of
  // 0.12, (0.13 - 0.12) / (1 - 0.12) = 0.0114. The same scaling still gives a full 1 at the end of
  // the stick's travel.
  r.gamepad.axes["leftx"] = 0.13f;
  EXPECT_NEAR(m.update(r, ControlScheme::buttons, 0.016f).drive.steer, 0.0114f, 0.001f);
  r.gamepad.axes["leftx"] = -1.0f;
  r.gamepad.buttons = {"a", "leftshoulder"};
  // The right trigger is still at 1 from the first frame, which is where the throttle below comes
  // from.
  ControlOutput out = m.update(r, ControlScheme::buttons, 0.016f);
  EXPECT_FLOAT_EQ(out.drive.steer, -1.0f);
  EXPECT_FLOAT_EQ(out.drive.throttle, 1.0f);
  EXPECT_TRUE(out.drive.handbrake);
  EXPECT_TRUE(out.indicator_left);
  // Axes and buttons keep their values on purpose, so only the connected flag can be what silences
  // them.
  r.gamepad.connected = false;  // unplugged: nothing of it counts
  out = m.update(r, ControlScheme::buttons, 0.016f);
  EXPECT_EQ(out.drive.throttle, 0.0f);
  EXPECT_EQ(out.drive.steer, 0.0f);
}

TEST(ControlMapper, TouchButtonsSteerOnlyInTheButtonScheme) {
  ControlMapper m;
  const ControlSettings& s = m.settings();
  RawControls r;
  // These two touches stay down through all three updates; only the scheme and the accelerometer
  // change, so any difference in steering comes from those.
  r.touches = {touch(1, middle_of(s.touch_for(Action::steer_left))), touch(2, middle_of(s.touch_for(Action::throttle)))};
  ControlOutput out = m.update(r, ControlScheme::buttons, 0.016f);
  EXPECT_EQ(out.drive.steer, -1.0f);
  EXPECT_EQ(out.drive.throttle, 1.0f);
  EXPECT_TRUE(out.touch_pressed[size_t(Action::steer_left)]);

  r.accelerometer = glm::vec3(9.81f, 0.0f, 0.0f);  // a phone held level in landscape
  out = m.update(r, ControlScheme::tilt, 0.016f);
  EXPECT_EQ(out.drive.steer, 0.0f) << "tilt steers; the arrows are not shown";
  EXPECT_EQ(out.drive.throttle, 1.0f) << "the pedals are";
  r.accelerometer.reset();
  EXPECT_EQ(m.update(r, ControlScheme::tilt, 0.016f).drive.steer, -1.0f) << "no accelerometer: the arrows stand in";
}

TEST(ControlMapper, TiltSteersWithTheLeanPastItsDeadZoneUpToFullLock) {
  ControlMapper m;
  // A dead zone of 2 degrees and full lock at 25 fit these rows: (13.5 - 2) / (25 - 2) = 0.5.
  // Below the dead zone the result is 0, and past full lock it stays at 1.
  const struct { float lean_deg, steer; } rows[] = {{0, 0}, {1.5f, 0}, {13.5f, 0.5f}, {-13.5f, -0.5f}, {25, 1}, {60, 1}};
  // All rows share one mapper with one update each, so going from 0.5 to -0.5 in a single frame
  // also shows that the lean is not smoothed over time.
  for (const auto& r : rows) {
    RawControls raw;
    const float a = r.lean_deg * 3.14159265f / 180.0f;
    // Gravity as the device would feel it, turned by the lean from x towards y: at 13.5 degrees
    // about (9.54, 2.29, 0).
    raw.accelerometer = glm::vec3(9.81f * std::cos(a), 9.81f * std::sin(a), 0.0f);
    EXPECT_NEAR(m.update(raw, ControlScheme::tilt, 0.016f).drive.steer, r.steer, 0.01f) << r.lean_deg;
  }
}

TEST(ControlMapper, TheOnScreenWheelTurnsWithTheFingerAndSpringsBack) {
  ControlMapper m;
  const ControlSettings& s = m.settings();
  RawControls r;
  r.aspect = 2.0f;
  // A point on the wheel's rim at `deg` clockwise from the right, in screen fractions.
  auto rim = [&](float deg) {
    // The radius is a share of the screen's height while x is a share of its width, hence the
    // division by the aspect. Screen y grows downwards, so a rising angle runs clockwise; 0.9
    // keeps the finger just inside the rim.
    const float a = deg * 3.14159265f / 180.0f;
    return glm::vec2(s.wheel_center.x + s.wheel_radius * 0.9f * std::cos(a) / r.aspect,
                     s.wheel_center.y + s.wheel_radius * 0.9f * std::sin(a));
  };
  r.touches = {touch(7, rim(-90))};  // the top of the wheel
  // Taking hold does not turn the wheel, wherever the finger lands; only its movement round the
  // centre afterwards does.
  EXPECT_EQ(m.update(r, ControlScheme::wheel, 0.016f).drive.steer, 0.0f);
  // From -90 to 0 in steps of 10 degrees, one frame each, so the turn has to add up over the
  // frames to 90.
  for (float d = -90; d <= 0; d += 10) {  // a quarter turn clockwise, dragged round
    r.touches = {touch(7, rim(d))};
    m.update(r, ControlScheme::wheel, 0.016f);
  }
  r.touches = {touch(7, rim(0))};
  // The finger has not moved since the loop's last step, so this frame must add nothing to the
  // angle.
  ControlOutput out = m.update(r, ControlScheme::wheel, 0.016f);
  EXPECT_NEAR(out.wheel_angle, 90.0f, 0.5f);
  EXPECT_NEAR(out.drive.steer, 90.0f / s.wheel_max_angle, 0.01f);
  // The same id as before: the wheel belongs to the finger that took hold of it, and leaving the
  // circle does not let go.
  r.touches = {touch(7, {0.9f, 0.1f})};  // dragged far off the wheel: still holding it
  EXPECT_GT(m.update(r, ControlScheme::wheel, 0.016f).drive.steer, 0.0f);
  r.touches.clear();
  out = m.update(r, ControlScheme::wheel, 0.1f);
  EXPECT_LT(out.wheel_angle, 90.0f);
  // Another 0.96 s of frames. The exact zero below requires the return to end at straight, not
  // merely to come ever closer to it.
  for (int i = 0; i < 60; ++i) out = m.update(r, ControlScheme::wheel, 0.016f);
  EXPECT_EQ(out.drive.steer, 0.0f);
}

// On a squarer screen the wheel shrinks to stay in its corner (clear of the middle, where the pause
// menu sits), and answers only inside the circle it is drawn as.
TEST(ControlMapper, TheWheelKeepsToItsCornerOnASquarerScreen) {
  const ControlSettings s = default_control_settings();
  EXPECT_FLOAT_EQ(s.wheel_radius_on(16.0f / 9.0f), s.wheel_radius);
  // The width limit takes over here: wheel_max_width is a share of the screen's width, so half of
  // it times the aspect gives a radius as a share of the height.
  EXPECT_FLOAT_EQ(s.wheel_radius_on(4.0f / 3.0f), 0.5f * s.wheel_max_width * 4.0f / 3.0f);
  for (float aspect : {4.0f / 3.0f, 16.0f / 9.0f, 2340.0f / 1080.0f}) {
    const float r = s.wheel_radius_on(aspect);
    EXPECT_LE((s.wheel_center.x + r / aspect), 0.3f) << "right edge of the wheel at aspect " << aspect;
    // One grab just inside the drawn rim and one just outside, both measured by the radius for
    // this aspect, so the touch area must shrink along with the drawing.
    for (float reach : {0.9f, 1.1f}) {
      // A new mapper each time, so no angle or held finger from the previous grab can reach this
      // one.
      ControlMapper m;
      RawControls raw;
      raw.aspect = aspect;
      // Grab the rim at the top, drag a quarter turn clockwise.
      raw.touches = {touch(5, {s.wheel_center.x, s.wheel_center.y - r * reach})};
      m.update(raw, ControlScheme::wheel, 0.016f);
      raw.touches = {touch(5, {s.wheel_center.x + r * reach / aspect, s.wheel_center.y})};
      const float steer = m.update(raw, ControlScheme::wheel, 0.016f).drive.steer;
      if (reach < 1.0f) EXPECT_GT(steer, 0.4f) << aspect;
      else EXPECT_EQ(steer, 0.0f) << "outside the drawn wheel, aspect " << aspect;
    }
  }
}

// Gives each test an empty directory for the player's bindings file and a cleared log. The process
// id in the directory's name keeps test processes running at the same time from overwriting or
// deleting each other's files.
class ControlSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("buslane-controls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    log::clear();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // loaded. A second call replaces the text of the first.
  void write(const std::string& text) { std::ofstream(player_controls_file(dir_)) << text; }
  std::filesystem::path dir_;
};

TEST_F(ControlSettingsFile, ThePlayersFileChangesOnlyWhatItNames) {
  // A binding may be a list or a single string, as "brake" shows. "flyUp" is not an action: it
  // must be reported without stopping the rest from loading.
  write(R"({"keys": {"horn": ["B", "Return"], "brake": "J", "flyUp": ["U"]},
            "gamepad": {"deadzone": 0.3, "buttons": {"horn": "b"}}, "tilt": {"invert": true, "fullLock": 40}})");
  const ControlSettings s = load_control_settings(dir_);
  // The player's list replaces the game's keys for that action and is not added to them, which is
  // why H goes silent at the end of this test.
  EXPECT_EQ(s.keys_for(Action::horn), (std::vector<std::string>{"B", "Return"}));
  EXPECT_EQ(s.keys_for(Action::brake), (std::vector<std::string>{"J"}));
  EXPECT_EQ(s.keys_for(Action::throttle), (std::vector<std::string>{"Up", "W"})) << "untouched";
  EXPECT_FLOAT_EQ(s.pad_deadzone, 0.3f);
  EXPECT_EQ(s.buttons_for(Action::horn), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(s.tilt_invert);
  EXPECT_FLOAT_EQ(s.tilt_full_lock, 40.0f);
  EXPECT_TRUE(log::contains("no action 'flyUp'"));

  ControlMapper m(s);
  EXPECT_TRUE(m.update(keys({"return"}), ControlScheme::buttons, 0.016f).horn);
  EXPECT_FALSE(m.update(keys({"H"}), ControlScheme::buttons, 0.016f).horn) << "the old key no longer honks";
}

TEST_F(ControlSettingsFile, ABrokenFileOrBadValuesAreReportedAndTheGamesBindingsApply) {
  write("{\"keys\": {\"horn\": [\"B\"]");  // cut off
  ControlSettings s = load_control_settings(dir_);
  EXPECT_EQ(s.keys_for(Action::horn), default_control_settings().keys_for(Action::horn));
  EXPECT_TRUE(log::contains("controls.json: not a JSON object"));

  // This one parses, but each value is wrong in its own way: a number for keys, a dead zone out of
  // range, a rect with two of its four numbers, an unknown axis. Each must fall back on its own
  // and be logged under its full path.
  write(R"({"keys": {"horn": 5}, "gamepad": {"deadzone": 7}, "touch": {"throttle": [0.1, 0.2]}, "tilt": {"axis": "w"}})");
  s = load_control_settings(dir_);
  EXPECT_EQ(s.keys_for(Action::horn), default_control_settings().keys_for(Action::horn));
  EXPECT_FLOAT_EQ(s.pad_deadzone, default_control_settings().pad_deadzone);
  EXPECT_EQ(s.touch_for(Action::throttle).rect, default_control_settings().touch_for(Action::throttle).rect);
  EXPECT_EQ(s.tilt_axis, 1);
  for (const char* what : {"controls.keys.horn", "controls.gamepad.deadzone", "controls.touch.throttle", "controls.tilt.axis"})
    EXPECT_TRUE(log::contains(what)) << what;
}

TEST_F(ControlSettingsFile, TheShippedSettingsFileSaysWhatTheBuiltInDefaultsSay) {
  // Without a player's directory, what loads is the game's own settings, with no bindings laid
  // over them.
  const ControlSettings shipped = load_control_settings({});
  const ControlSettings built_in = default_control_settings();
  // Runs over every action by index, so one added to the enum is compared here too, and a change
  // to a default must be made in both places.
  for (size_t i = 0; i < kActionCount; ++i) {
    EXPECT_EQ(shipped.keys[i], built_in.keys[i]) << action_name(Action(i));
    EXPECT_EQ(shipped.pad_buttons[i], built_in.pad_buttons[i]) << action_name(Action(i));
    EXPECT_EQ(shipped.touch[i].rect, built_in.touch[i].rect) << action_name(Action(i));
  }
  EXPECT_FLOAT_EQ(shipped.wheel_max_width, built_in.wheel_max_width);
  EXPECT_FALSE(log::contains("settings.json:")) << "the shipped section is clean";
}

}  // namespace
}  // namespace bl::vehicle
