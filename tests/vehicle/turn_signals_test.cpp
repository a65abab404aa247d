// The flasher on its own: blink timing and clicks, the stalk's toggles, self-cancel and hazards.
#include "vehicle/turn_signals.h"

#include <gtest/gtest.h>

namespace bl::vehicle {
namespace {

// Runs the flasher for `seconds` at 100 Hz with a fixed steering; returns the clicks.
int run(TurnSignals& s, float seconds, float steering = 0.0f) {
  int clicks = 0;
  for (int i = 0; i < int(seconds * 100 + 0.5f); ++i) clicks += s.update(0.01f, steering);
  return clicks;
}

TEST(TurnSignals, LightsAtOnceThenBlinksAtItsIntervalWithAClickEachSwitch) {
  TurnSignals s({0.5f});
  s.toggle_left();
  EXPECT_TRUE(s.update(0.01f, 0.0f));
  EXPECT_TRUE(s.left_lit());
  EXPECT_FALSE(s.right_lit());
  EXPECT_EQ(run(s, 0.48f), 0);
  EXPECT_EQ(run(s, 0.04f), 1);
  EXPECT_FALSE(s.left_lit());
  EXPECT_EQ(run(s, 2.0f), 4);
}

TEST(TurnSignals, TheStalkSwitchesOffAndChangesSides) {
  TurnSignals s;
  s.toggle_right();
  run(s, 0.1f);
  s.toggle_left();
  run(s, 0.01f);
  EXPECT_EQ(s.signal(), Signal::left);
  s.toggle_left();
  EXPECT_EQ(s.signal(), Signal::off);
  EXPECT_EQ(run(s, 0.01f), 1) << "the relay drops with a click when it was lit";
  EXPECT_FALSE(s.left_lit());
}

TEST(TurnSignals, SelfCancelsOnlyAfterTurningTheIndicatedWayAndBack) {
  struct Case { const char* what; float turn; bool cancels; };
  const Case cases[] = {{"turned left and back", -0.8f, true},
                        {"only nudged left", -0.2f, false},
                        {"turned right instead", 0.8f, false}};
  for (const Case& c : cases) {
    TurnSignals s;
    s.toggle_left();
    run(s, 1.0f, c.turn);
    EXPECT_EQ(s.signal(), Signal::left) << c.what << ": not while still turning";
    run(s, 0.1f, 0.0f);
    EXPECT_EQ(s.signal() == Signal::off, c.cancels) << c.what;
  }
}

TEST(TurnSignals, HazardsBlinkBothSidesOverAnIndicatorAndGiveItBack) {
  TurnSignals s;
  s.toggle_right();
  s.toggle_hazard();
  run(s, 0.01f);
  EXPECT_TRUE(s.left_lit() && s.right_lit());
  run(s, 2.0f, -1.0f);
  run(s, 0.5f, 0.0f);
  EXPECT_EQ(s.signal(), Signal::hazard) << "the wheel does not cancel hazards";
  s.toggle_hazard();
  EXPECT_EQ(s.signal(), Signal::right);
  s.toggle_right();
  run(s, 0.01f);
  EXPECT_FALSE(s.blinking());
  EXPECT_FALSE(s.left_lit() || s.right_lit());
}

}  // namespace
}  // namespace bl::vehicle
