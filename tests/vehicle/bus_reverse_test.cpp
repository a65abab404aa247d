// Reverse: the reverse control, or a fresh press of the brake at rest held a moment (touch
// controls have no reverse button); in reverse the pedals point backwards.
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

  drive().brake = 0.0f;
  drive().throttle = 1.0f;  // the forward pedal brakes while reversing
  double t = 0;
  while (speed() < -0.05f && t < 5.0) run(0.02), t += 0.02;
  EXPECT_LT(t, 2.0);
  run(1.0);
  EXPECT_EQ(drive_->gear(), -1) << "the pedal that stopped it does not swap the direction";
  drive().throttle = 0.0f;
  run(0.1);
  drive().throttle = 1.0f;
  run(0.6);
  EXPECT_EQ(drive_->gear(), 1) << "pressed afresh at rest and held, it selects drive again";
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
