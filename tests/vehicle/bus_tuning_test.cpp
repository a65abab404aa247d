// A bus's figures as a scene gives them: nonsense is replaced by the defaults and reported with
// the bus and the figure's scene name; a BusDrive without its chassis says so and does nothing.
#include "vehicle/bus_tuning.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "tests/platform/runtime_fixture.h"
#include "vehicle/bus_drive.h"

namespace bl::vehicle {
namespace {

TEST(BusTuning, NonsenseFiguresFallBackToTheDefaultsWithAnErrorNamingThem) {
  log::clear();
  const BusTuning d;
  BusTuning t;
  t.wheel_radius = 0.0f;
  t.tyre_grip = -1.0f;
  t.gear_ratios = {};
  t.torque_curve = {{2000, 900}, {1000, 800}};  // falling rpm
  t.driveline_efficiency = 1.5f;
  t.steer_lock_deg = 95.0f;
  t.max_rpm = 300.0f;  // below idle
  const BusTuning c = checked(t, "Coach");
  EXPECT_EQ(c.wheel_radius, d.wheel_radius);
  EXPECT_EQ(c.tyre_grip, d.tyre_grip);
  EXPECT_EQ(c.gear_ratios, d.gear_ratios);
  EXPECT_EQ(c.torque_curve, d.torque_curve);
  EXPECT_EQ(c.driveline_efficiency, d.driveline_efficiency);
  EXPECT_EQ(c.steer_lock_deg, d.steer_lock_deg);
  EXPECT_GT(c.max_rpm, c.idle_rpm);
  for (const char* figure : {"wheelRadius", "tyreGrip", "gearRatios", "torqueCurve", "drivelineEfficiency", "steerLock", "maxRpm"})
    EXPECT_TRUE(log::contains(std::string("BusDrive on Coach: ") + figure)) << figure;

  log::clear();
  BusTuning sound = d;
  sound.wheels = {{{-1, 0.5f, 3}, true}, {{1, 0.5f, 3}, true}, {{-1, 0.5f, -3}, false, true}, {{1, 0.5f, -3}, false, true}};
  EXPECT_EQ(checked(sound, "Bus").gear_ratios, d.gear_ratios);
  EXPECT_FALSE(log::contains("BusDrive on Bus")) << "sound figures pass quietly";
}

class BusDriveWiring : public testing::RuntimeTest {};

TEST_F(BusDriveWiring, WithoutABodyBesideItTheBusCannotDriveAndSaysWhy) {
  log::clear();
  make_runtime({{"Lonely", R"({"objects": [{"name": "Bus", "components": [
      {"type": "VehicleController"}, {"type": "BusDrive", "wheels": [{"position": [0, 0.5, 0]}]}]}]})"}});
  load("Lonely");
  frames(10);
  EXPECT_TRUE(log::contains("BusDrive on Bus: needs a Body and a VehicleController"));
  EXPECT_EQ(find("Bus")->get_component<BusDrive>()->model(), nullptr);
}

}  // namespace
}  // namespace bl::vehicle
