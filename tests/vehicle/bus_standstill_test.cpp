// A parked bus stands still (the raycast-vehicle faults: creep, jitter, sliding down a slope),
// and without its engine or its driver the bus does not answer the pedals.
#include "tests/vehicle/vehicle_fixture.h"

namespace bl::vehicle::testing {
namespace {

class Standstill : public VehicleScene {
 protected:
  // How far the bus moves over `seconds`, and the fastest it moved meanwhile (m/s).
  std::pair<float, float> watch(double seconds) {
    const glm::vec3 start = position();
    float fastest = 0.0f;
    for (int i = 0, n = int(seconds / 0.02); i < n; ++i) {
      run(0.02);
      fastest = std::max(fastest, glm::length(body_->velocity()));
    }
    return {glm::length(position() - start), fastest};
  }
};

TEST_F(Standstill, OnTheLevelWithNothingPressedTheBusNeitherCreepsNorJitters) {
  load("Vehicle_Fixture");
  settle();
  const auto [moved, fastest] = watch(10.0);
  EXPECT_LT(moved, 0.01f);
  EXPECT_LT(fastest, 0.001f);
}

// The handbrake acts on the rear wheels only; the service brakes stay off.
TEST_F(Standstill, OnATenPercentSlopeTheHandbrakeHoldsTheBusToWithinACentimetre) {
  load("Vehicle_Slope");
  drive().handbrake = true;
  run(3.0);  // onto its springs
  EXPECT_EQ(drive_->wheels_held(), 2);
  const auto [moved, fastest] = watch(10.0);
  EXPECT_LT(moved, 0.01f);
  EXPECT_LT(fastest, 0.001f) << "and reads as standing";
}

TEST_F(Standstill, OnTheSlopeWithoutBrakesTheBusRollsAway) {
  load("Vehicle_Slope");
  run(2.0);
  EXPECT_GT(watch(3.0).first, 1.0f) << "the slope is steep enough for the holding tests to mean something";
}

// Nobody to drive it: the bus parks itself, whether the engine stopped or control was taken.
TEST_F(Standstill, OnTheSlopeABusWithoutEngineOrDriverParksItself) {
  for (const bool engine_off : {true, false}) {
    SCOPED_TRACE(engine_off ? "engine off" : "control taken away");
    load("Vehicle_Slope");
    if (engine_off) controller_->kill_engine();
    else controller_->set_player_control(false);
    run(2.0);
    EXPECT_LT(watch(10.0).first, 0.01f);
  }
}

TEST_F(Standstill, WithoutEngineOrDriverThePedalsDoNothing) {
  for (const bool engine_off : {true, false}) {
    SCOPED_TRACE(engine_off ? "engine off" : "control taken away");
    load("Vehicle_Fixture");
    settle();
    if (engine_off) controller_->kill_engine();
    else controller_->set_player_control(false);
    drive().throttle = 1.0f;
    drive().steer = 1.0f;
    const auto [moved, fastest] = watch(3.0);
    EXPECT_LT(moved, 0.01f);
    EXPECT_LT(fastest, 0.01f);
    if (!engine_off) {
      EXPECT_EQ(controller_->steering_input(), 0.0f) << "nobody turns the wheel";
    }
  }
}

// Taken from the driver at speed, the bus rolls on and brakes itself gently to a stop; with the
// engine killed under a driver's foot there is no more pull, only the brakes he still has.
TEST_F(Standstill, AtSpeedWithoutDriverTheBusSlowsToAStopByItself) {
  load("Vehicle_Fixture");
  settle();
  launch_at(40.0f);
  drive().throttle = 1.0f;
  run(0.5);
  controller_->set_player_control(false);
  float previous = speed();
  bool never_faster = true;
  double t = 0;
  while (speed() > 0.01f && t < 20.0) {
    run(0.02);
    t += 0.02;
    never_faster = never_faster && speed() <= previous + 1e-4f;
    previous = speed();
  }
  EXPECT_TRUE(never_faster);
  EXPECT_GT(t, 3.0) << "a gentle stop, not an emergency brake";
  EXPECT_LT(t, 15.0);
}

TEST_F(Standstill, KillingTheEngineAtSpeedEndsThePull) {
  load("Vehicle_Fixture");
  settle();
  launch_at(30.0f);
  drive().throttle = 1.0f;
  run(0.5);
  controller_->kill_engine();
  const float before = speed();
  run(2.0);
  EXPECT_LT(speed(), before);
  EXPECT_EQ(drive_->gear(), 0);
  EXPECT_EQ(drive_->rpm(), 0.0f);
  drive().throttle = 0.0f;
  drive().brake = 1.0f;
  run(3.0);
  EXPECT_LT(speed(), 0.05f) << "the brakes work without the engine";
}

TEST_F(Standstill, TheReportedSteeringFollowsTheInputAtTheWheelsRate) {
  load("Vehicle_Fixture");
  settle();
  drive().steer = 1.0f;
  run(0.2);
  const float part = controller_->steering_input();
  EXPECT_GT(part, 0.2f);
  EXPECT_LT(part, 0.8f);
  run(0.5);
  EXPECT_FLOAT_EQ(controller_->steering_input(), 1.0f);
  drive().steer = -3.0f;  // out of range: the wheel stops at full lock
  run(1.0);
  EXPECT_FLOAT_EQ(controller_->steering_input(), -1.0f);
  run(1.0);  // the road wheels follow at the bus's own steering rate: back to straight, then over
  EXPECT_LT(drive_->steer_angle_deg(), -30.0f);
}

}  // namespace
}  // namespace bl::vehicle::testing
