// Reverse: the reverse control, or a fresh press of the brake at rest held a moment (touch
// controls have no reverse button); in reverse the pedals point backwards, and the accelerator
// brakes the bus to a stop and then drives it forwards.
#include "tests/vehicle/vehicle_fixture.h"

namespace bl::vehicle::testing {
namespace {

class Reverse : public VehicleScene {
 protected:
  void SetUp() override {
    load("Vehicle_Fixture");
    settle();
  }
};

TEST_F(Reverse, AFreshBrakePressHeldAtRestSelectsReverseAndBacksTheBusUp) {
  drive().brake = 1.0f;
  run(0.2);
  EXPECT_EQ(drive_->gear(), 1) << "a short press only brakes";
  run(0.4);
  EXPECT_EQ(drive_->gear(), -1);
  EXPECT_TRUE(drive_->reversing());
  run(6.0);
  EXPECT_LT(speed(), -1.0f) << "the held pedal now drives backwards";
  EXPECT_GE(speed_kmh(), -tuning().reverse_top_speed_kmh - 0.5f) << "no faster than reverse allows";
}

// After reversing, the accelerator brakes the bus to a stop and then drives it forwards at once,
// held through the stop or pressed afresh at rest; while the bus still rolls back the HUD's data
// says it is waiting for the stop (the pedal did nothing for seconds: held through the stop it
// stayed in reverse until let go, then it had to be held again, then the box took its shift time).
TEST_F(Reverse, TheAcceleratorAfterReversingBrakesThenDrivesForwardsAtOnce) {
  for (const bool held_through_the_stop : {true, false}) {
    SCOPED_TRACE(held_through_the_stop ? "held through the stop" : "pressed afresh at rest");
    load("Vehicle_Fixture");
    settle();
    controller_->toggle_reverse();
    drive().brake = 1.0f;
    run(4.0);
    ASSERT_LT(speed(), -1.0f) << "reversing";
    drive() = {};
    drive().throttle = 1.0f;
    run(0.1);
    EXPECT_EQ(drive_->gear_wait(), "D") << "rolling back: stop first, then forwards";
    EXPECT_EQ(drive_->gear(), -1);
    if (!held_through_the_stop) {
      drive() = {};
      drive().handbrake = true;  // stopped another way, and the pedals let go
      run(2.0);
      ASSERT_GT(speed(), -0.05f);
      EXPECT_EQ(drive_->gear_wait(), "");
      EXPECT_EQ(drive_->gear(), -1);
      drive() = {};
      drive().throttle = 1.0f;
    }
    double t = 0;
    while (speed() < 0.5f && t < 5.0) run(0.02), t += 0.02;
    EXPECT_LT(t, held_through_the_stop ? 2.5 : 0.8) << "the accelerator drives forwards as soon as the bus stands";
    EXPECT_GT(drive_->gear(), 0);
    EXPECT_EQ(drive_->gear_wait(), "");
  }
}

TEST_F(Reverse, TheReverseControlRefusedWhileMovingSaysStopFirstForAMoment) {
  launch_at(30.0f);
  drive().throttle = 0.5f;
  run(0.2);
  controller_->toggle_reverse();
  run(0.1);
  EXPECT_GT(drive_->gear(), 0);
  EXPECT_EQ(drive_->gear_wait(), "R");
  run(2.5);
  EXPECT_EQ(drive_->gear_wait(), "") << "the refusal is shown for a moment";
}

TEST_F(Reverse, BrakingToAStopAndHoldingTheBrakeStaysInDrive) {
  launch_at(20.0f);
  drive().brake = 1.0f;
  run(4.0);
  EXPECT_LT(std::abs(speed()), 0.05f);
  EXPECT_EQ(drive_->gear(), 1);
  EXPECT_FALSE(drive_->reversing());
}

TEST_F(Reverse, TheReverseControlTogglesAtRestOnlyAndOnlyForADriver) {
  controller_->toggle_reverse();
  run(0.1);
  EXPECT_EQ(drive_->gear(), -1);
  controller_->toggle_reverse();
  run(0.1);
  EXPECT_EQ(drive_->gear(), 1);

  launch_at(30.0f);
  drive().throttle = 0.5f;
  run(0.2);
  controller_->toggle_reverse();
  run(0.1);
  EXPECT_GT(drive_->gear(), 0) << "no reverse at 30 km/h";

  drive() = {};
  drive().brake = 1.0f;
  run(4.0);
  controller_->set_player_control(false);
  controller_->toggle_reverse();
  run(0.1);
  EXPECT_GT(drive_->gear(), 0) << "ignored while the player may not drive";
}

}  // namespace
}  // namespace bl::vehicle::testing
