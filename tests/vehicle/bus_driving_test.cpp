// The buses drive as their figures say, on real physics: acceleration, top speed, braking
// distance, the low-speed turn and the speed-dependent lock, one row per bus of the fixture.
#include "tests/vehicle/vehicle_fixture.h"

#include "core/road_conditions.h"
#include "vehicle/steering_geometry.h"

namespace bl::vehicle::testing {
namespace {

struct BusCase {
  const char* name;
  // Full throttle from rest for 5 s on the level. On paper (first-gear pull over mass, a shift,
  // second gear) the city bus makes about 30 km/h, the coach 33, the minibus 45.
  float min_kmh_5s, max_kmh_5s;
};

const BusCase kBuses[] = {{"Bus", 24.0f, 36.0f}, {"Coach", 27.0f, 39.0f}, {"Minibus", 38.0f, 54.0f}};

class BusDriving : public VehicleScene, public ::testing::WithParamInterface<BusCase> {
 protected:
  void SetUp() override {
    load("Vehicle_Fixture");
    use_bus(GetParam().name);
    settle();
  }

  // Full service braking as the figures give it: the brakes, unless the tyres' grip (with the
  // share ABS leaves them, on a road giving `road_grip` of the dry grip) runs out first.
  float braking_decel(float road_grip = 1.0f) const {
    const BusTuning& t = tuning();
    const float brakes = t.brake_torque / t.wheel_radius * float(t.wheels.size()) / body_->mass;
    const float grip = (t.abs ? 0.85f : 1.0f) * t.tyre_grip * road_grip * 9.81f;
    return std::min(brakes, grip);
  }
};

TEST_P(BusDriving, FullThrottleForFiveSecondsReachesItsTunedSpeed) {
  const float lane = position().x;
  drive().throttle = 1.0f;
  run(5.0);
  EXPECT_GE(speed_kmh(), GetParam().min_kmh_5s);
  EXPECT_LE(speed_kmh(), GetParam().max_kmh_5s);
  EXPECT_GE(drive_->gear(), 2) << "the gearbox changes up on the way";
  EXPECT_LT(std::abs(position().x - lane), 0.2f) << "straight ahead";
}

TEST_P(BusDriving, HoldsItsTopSpeedAndNoMore) {
  const float top = tuning().top_speed_kmh;
  launch_at(top);
  drive().throttle = 1.0f;
  run(4.0);
  EXPECT_NEAR(speed_kmh(), top - 1.0f, 1.5f);
  EXPECT_GE(drive_->gear(), int(tuning().gear_ratios.size()) - 1) << "cruising in a high gear";
  EXPECT_LT(drive_->rpm(), tuning().shift_up_rpm);
}

TEST_P(BusDriving, FullBrakeFromTopSpeedStopsWithinItsTunedDistance) {
  const float top = tuning().top_speed_kmh;
  launch_at(top);
  drive().throttle = 1.0f;
  run(2.0);
  const float v = speed();
  const glm::vec3 start = position();
  const float heading = heading_deg();
  drive() = {};
  drive().brake = 1.0f;
  double t = 0;
  while (speed() > 0.01f && t < 20.0) run(0.02), t += 0.02;
  const float distance = glm::length(position() - start);
  const float on_paper = v * v / (2.0f * braking_decel());
  EXPECT_LE(distance, 1.2f * on_paper + 1.0f) << "from " << v * 3.6f << " km/h";
  EXPECT_GE(distance, 0.8f * on_paper) << "brakes stronger than their figures";
  EXPECT_LT(std::abs(heading_deg() - heading), 2.0f) << "a straight stop stays straight";
  run(3.0);
  EXPECT_LT(glm::length(body_->velocity()), 0.01f) << "and stays stopped";
}

// The rain sky wets the road (core/road_conditions.h): from 50 km/h the bus stops over the
// distance its brakes give on the dry road and its tyres' lower grip on the wet one, never shorter.
TEST_P(BusDriving, FullBrakeFromFiftyStopsOverTheDistanceTheRoadAllows) {
  struct Road {
    const char* name;
    float grip;
  };
  float dry = 0.0f;
  for (const Road road : {Road{"dry", 1.0f}, Road{"wet", kWetRoadGrip}}) {
    SCOPED_TRACE(road.name);
    SetUp();
    road_conditions().grip = road.grip;
    launch_at(50.0f);
    run(0.02);
    EXPECT_NEAR(drive_->road_grip(), tuning().tyre_grip * road.grip, 1e-4f) << "the tyres take the road's grip";
    const float v = speed();
    const glm::vec3 start = position();
    drive().brake = 1.0f;
    double t = 0;
    while (speed() > 0.01f && t < 20.0) run(0.02), t += 0.02;
    const float distance = glm::length(position() - start);
    const float on_paper = v * v / (2.0f * braking_decel(road.grip));
    EXPECT_LE(distance, 1.2f * on_paper + 1.0f);
    EXPECT_GE(distance, 0.8f * on_paper);
    if (road.grip == 1.0f) dry = distance;
    else EXPECT_GE(distance, dry - 0.2f) << "a wet road never stops the bus sooner";
  }
}

// Round a full-lock turn at walking pace the bus turns about one centre on its rear axle line:
// the radius its centre of mass runs on follows from the wheelbase and the lock.
TEST_P(BusDriving, FullLockAtLowSpeedTurnsNinetyDegreesWithinItsRadius) {
  const BusTuning& t = tuning();
  const float base = wheelbase(t.wheels);
  float rear = 0.0f;
  int unsteered = 0;
  for (const WheelSpec& w : t.wheels)
    if (!w.steered) rear += w.position.z, ++unsteered;
  const float behind = body_->center.z - rear / float(unsteered);  // centre of mass ahead of the rear axles
  const float lock = steer_lock_deg(t, 3.0f * 3.6f) * 3.14159265f / 180.0f;
  const float rear_radius = base / std::tan(lock);
  const float expected = std::sqrt(rear_radius * rear_radius + behind * behind);

  drive().steer = 1.0f;
  auto hold_walking_pace = [&] {
    drive().throttle = speed() < 2.8f ? 0.4f : 0.0f;
    drive().brake = speed() > 3.4f ? 0.3f : 0.0f;
    run(0.02);
  };
  for (int i = 0; i < 150; ++i) hold_walking_pace();  // into the steady turn
  const float start_heading = heading_deg();
  const glm::vec3 start = position();
  double t_turn = 0;
  float turned = 0.0f;
  while (turned < 90.0f && t_turn < 15.0) {
    hold_walking_pace();
    t_turn += 0.02;
    turned = heading_deg() - start_heading;
    if (turned < -1.0f) turned += 360.0f;
  }
  ASSERT_GE(turned, 90.0f) << "no quarter turn in 15 s";
  const float radius = glm::length(position() - start) / std::sqrt(2.0f);  // the chord of a quarter circle
  EXPECT_LE(radius, 1.15f * expected);
  EXPECT_GE(radius, 0.85f * expected);
  EXPECT_EQ(drive_->wheels_on_ground(), int(t.wheels.size()));
}

// Full input at 50 km/h asks only for the cornering the lock allows: the bus leans, keeps every
// wheel on the road and does not spin.
TEST_P(BusDriving, FullSteerAtSpeedNeitherRollsNorSpins) {
  launch_at(50.0f);
  drive().throttle = 0.3f;
  run(0.5);
  drive().steer = 1.0f;
  float worst_lean = 0.0f;
  int fewest_wheels = 99;
  for (int i = 0; i < 200; ++i) {
    run(0.02);
    worst_lean = std::max(worst_lean, std::asin(std::abs(bus_->right().y)) * 57.3f);
    fewest_wheels = std::min(fewest_wheels, drive_->wheels_on_ground());
  }
  EXPECT_EQ(fewest_wheels, int(tuning().wheels.size()));
  EXPECT_LT(worst_lean, 8.0f);
  // Turning, not sliding: the bus's velocity stays close to where it points.
  const glm::vec3 v = body_->velocity();
  const float slip = std::acos(std::clamp(glm::dot(glm::normalize(v), bus_->forward()), -1.0f, 1.0f)) * 57.3f;
  EXPECT_LT(slip, 6.0f);
  EXPECT_LT(std::abs(drive_->steer_angle_deg()), tuning().steer_lock_deg * 0.5f) << "the lock narrows with speed";
}

INSTANTIATE_TEST_SUITE_P(Garage, BusDriving, ::testing::ValuesIn(kBuses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bl::vehicle::testing
