// Steering geometry: Ackermann angles meet in one turning centre; the lock narrows with speed.
#include "vehicle/steering_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bl::vehicle {
namespace {

std::vector<WheelSpec> city_bus() {
  return {{{-1.05f, 0.45f, 3.3f}, true}, {{1.05f, 0.45f, 3.3f}, true},
          {{-1.0f, 0.45f, -2.6f}, false, true}, {{1.0f, 0.45f, -2.6f}, false, true}};
}

TEST(Ackermann, EverySteeredWheelPointsAtOneCentreOnTheRearAxleLine) {
  const auto wheels = city_bus();
  for (const float centre : {0.3f, -0.5f}) {
    std::vector<float> a;
    ackermann_angles(wheels, centre, a);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[2], 0.0f);
    EXPECT_EQ(a[3], 0.0f);
    // Each wheel's axle line crosses the rear axle line (z = -2.6) at the same x.
    auto crossing = [&](size_t i) {
      const float along = wheels[i].position.z + 2.6f;
      return wheels[i].position.x + along / std::tan(a[i]);
    };
    EXPECT_NEAR(crossing(0), crossing(1), 1e-3f);
    // The inner wheel turns more than the outer one.
    const size_t inner = centre > 0 ? 1 : 0, outer = 1 - inner;
    EXPECT_GT(std::abs(a[inner]), std::abs(a[outer]));
  }
  std::vector<float> straight;
  ackermann_angles(wheels, 0.0f, straight);
  for (float x : straight) EXPECT_EQ(x, 0.0f);
}

TEST(SteerLock, FullAtWalkingPaceNarrowingWithSpeedToItsFloor) {
  BusTuning t;
  t.wheels = city_bus();
  EXPECT_FLOAT_EQ(steer_lock_deg(t, 0.0f), t.steer_lock_deg);
  EXPECT_FLOAT_EQ(steer_lock_deg(t, 10.0f), t.steer_lock_deg);
  float previous = t.steer_lock_deg;
  for (float kmh = 20.0f; kmh <= 120.0f; kmh += 10.0f) {
    const float lock = steer_lock_deg(t, kmh);
    EXPECT_LE(lock, previous) << kmh;
    EXPECT_GE(lock, t.min_steer_lock_deg);
    // A steady turn at full input asks for no more than the tuned cornering (above the floor).
    const float v = kmh / 3.6f;
    if (lock > t.min_steer_lock_deg) {
      EXPECT_NEAR(v * v * std::tan(lock * 3.14159265f / 180.0f) / wheelbase(t.wheels), t.steer_lateral_accel, 0.01f);
    }
    previous = lock;
  }
  EXPECT_FLOAT_EQ(steer_lock_deg(t, -60.0f), steer_lock_deg(t, 60.0f)) << "the same in reverse";
}

}  // namespace
}  // namespace bl::vehicle
