// The steering's rate: slow to turn in at speed, quick back to straight at speed, and an analogue
// input (the on-screen wheel, tilt) reached exactly, only later.
#include "vehicle/steering_response.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bl::vehicle {
namespace {

constexpr float k50 = 50.0f / 3.6f;

// Seconds for the input to get from `from` to `to` held, at `speed`, in 0.02 s steps.
float seconds_to(float from, float to, float speed) {
  const SteeringRates r;
  float s = from;
  for (int i = 1; i <= 1000; ++i) {
    s = follow_steering(r, s, to, speed, 0.02f);
    if (s == to) return float(i) * 0.02f;
  }
  return INFINITY;
}

TEST(SteeringResponse, TurningInSlowsWithSpeedAndTheReturnQuickens) {
  struct Case {
    float from, to, speed, seconds;
  } cases[] = {
      {0.0f, 1.0f, 0.0f, 0.8f},       // full lock at rest
      {0.0f, 1.0f, k50, 4.0f},        // at 50 km/h
      {0.0f, -1.0f, -k50, 4.0f},      // either way, reversing too
      {1.0f, 0.0f, 0.0f, 1.0f},       // let go at rest
      {1.0f, 0.0f, k50, 0.4f},        // at 50 km/h the castor brings it back quicker
      {1.0f, -1.0f, 0.0f, 1.8f},      // over to the other lock: back to straight, then in
  };
  for (const Case& c : cases)
    EXPECT_NEAR(seconds_to(c.from, c.to, c.speed), c.seconds, 0.03f) << c.from << " -> " << c.to << " at " << c.speed;
  const SteeringRates r;
  EXPECT_LT(turn_in_rate(r, 2.0f * k50), turn_in_rate(r, k50));
  EXPECT_GT(return_rate(r, 2.0f * k50), return_rate(r, k50));
  EXPECT_TRUE(std::isfinite(return_rate(r, 1e6f)) && return_rate(r, 1e6f) > 0.0f);
}

TEST(SteeringResponse, AnAnalogueInputIsReachedExactlyAndHeldThere) {
  const SteeringRates r;
  float s = 0.0f;
  for (int i = 0; i < 200; ++i) s = follow_steering(r, s, 0.37f, 5.0f, 0.02f);
  EXPECT_EQ(s, 0.37f);
  for (int i = 0; i < 200; ++i) s = follow_steering(r, s, 0.12f, 5.0f, 0.02f);  // eased back part-way
  EXPECT_EQ(s, 0.12f);
}

TEST(SteeringResponse, NonsenseInputsLeaveTheSteeringSound) {
  const SteeringRates r;
  EXPECT_EQ(follow_steering(r, 0.5f, NAN, k50, 0.02f), follow_steering(r, 0.5f, 0.0f, k50, 0.02f));
  EXPECT_EQ(follow_steering(r, 0.0f, 5.0f, 0.0f, 10.0f), 1.0f);  // clamped to full lock
  EXPECT_EQ(follow_steering(r, 0.3f, 1.0f, 0.0f, 0.0f), 0.3f);   // no time, no change
  EXPECT_EQ(follow_steering(r, NAN, 0.0f, 0.0f, 0.02f), 0.0f);
}

}  // namespace
}  // namespace bl::vehicle
