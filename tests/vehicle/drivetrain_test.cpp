// Engine, converter and automatic gearbox on their own: torque from the curve, gear choice with
// speed and throttle, and what reaches the wheels in each state.
#include "vehicle/drivetrain.h"

#include <gtest/gtest.h>

namespace bl::vehicle {
namespace {

TEST(EngineTorque, InterpolatesTheCurveAndStaysFlatBeyondItsEnds) {
  const std::vector<glm::vec2> curve{{600, 700}, {1100, 1000}, {1600, 1000}, {2300, 750}};
  const struct { float rpm, torque; } rows[] = {
      {0, 700}, {600, 700}, {850, 850}, {1100, 1000}, {1400, 1000}, {1950, 875}, {2300, 750}, {5000, 750}};
  for (const auto& r : rows) EXPECT_FLOAT_EQ(engine_torque(curve, r.rpm), r.torque) << r.rpm << " rpm";
  EXPECT_EQ(engine_torque({}, 1000), 0.0f);
}

class Gearbox : public ::testing::Test {
 protected:
  BusTuning t;  // the city bus
  Drivetrain d{t};
  // Speed (m/s) at which the engine turns `rpm` in forward gear g.
  float speed_at(float rpm, int g) const {
    return rpm / (t.gear_ratios[size_t(g - 1)] * t.final_drive) * 2.0f * 3.14159265f / 60.0f * t.wheel_radius;
  }
  // Drives the box through a run of speeds at a fixed throttle, a physics step each.
  void sweep(float from, float to, float throttle) {
    for (float v = from; v <= to; v += 0.05f) d.update(0.02f, v, throttle, true);
  }
};

TEST_F(Gearbox, ChangesUpAsTheBusGathersSpeedAndLaterAtFullThrottle) {
  sweep(0.0f, speed_at(1800, 1), 1.0f);
  EXPECT_EQ(d.gear(), 1) << "full throttle holds first to the shift point";
  sweep(speed_at(1800, 1), speed_at(1950, 1), 1.0f);
  EXPECT_EQ(d.gear(), 2);

  Drivetrain gentle{t};
  for (float v = 0.0f; v <= speed_at(1500, 1); v += 0.05f) gentle.update(0.02f, v, 0.2f, true);
  EXPECT_EQ(gentle.gear(), 2) << "light throttle changes up early";
}

TEST_F(Gearbox, ChangesDownWhenTheRevsFallAndIsInFirstAtRest) {
  sweep(0.0f, 20.0f, 1.0f);
  const int high = d.gear();
  EXPECT_GE(high, 4);
  for (float v = 20.0f; v > 3.0f; v -= 0.02f) d.update(0.02f, v, 0.0f, true);
  EXPECT_LT(d.gear(), high);
  d.update(0.02f, 0.0f, 0.0f, true);
  EXPECT_EQ(d.gear(), 1);
}

TEST_F(Gearbox, WhatReachesTheWheels) {
  d.update(0.02f, 0.0f, 1.0f, true);
  const WheelDrive launch = d.drive(0.0f);
  // Full throttle from rest: the engine at its converter speed, through first and the axle.
  const float expected = engine_torque(t.torque_curve, t.stall_rpm) * t.gear_ratios[0] * t.final_drive *
                         t.driveline_efficiency / t.wheel_radius;
  EXPECT_NEAR(launch.force, expected, 1.0f);
  EXPECT_EQ(launch.resist, 0.0f);
  EXPECT_FLOAT_EQ(d.rpm(), t.stall_rpm);

  d.update(0.02f, 4.0f, 0.0f, true);  // throttle closed while rolling: engine braking
  EXPECT_EQ(d.drive(4.0f).force, 0.0f);
  EXPECT_GT(d.drive(4.0f).resist, 0.0f);

  d.update(0.02f, speed_at(t.max_rpm + 50, 1), 1.0f, true);  // past the governor in first
  EXPECT_EQ(d.drive(speed_at(t.max_rpm + 50, 1)).force, 0.0f) << "fuel cut";

  d.update(0.02f, 4.0f, 1.0f, false);
  EXPECT_EQ(d.drive(4.0f).force, 0.0f) << "no engine, no drive";
  EXPECT_EQ(d.gear(), 0);
  EXPECT_EQ(d.rpm(), 0.0f);
}

TEST_F(Gearbox, ReverseDrivesBackwardsAfterTheBoxHasEngaged) {
  d.set_selector(Selector::reverse);
  d.update(0.02f, 0.0f, 1.0f, true);
  EXPECT_EQ(d.gear(), -1);
  EXPECT_EQ(d.drive(0.0f).force, 0.0f) << "engaging takes the shift time";
  for (int i = 0; i < 30; ++i) d.update(0.02f, 0.0f, 1.0f, true);
  EXPECT_LT(d.drive(0.0f).force, 0.0f);
}

}  // namespace
}  // namespace bl::vehicle
