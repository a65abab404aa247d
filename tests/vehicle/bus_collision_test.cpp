// At top speed the bus never slips through a thin trigger volume or a thin wall unseen: the
// world checks overlaps after every substep (three of 1/150 s per fixed step), and a bus moves
// 0.15 m in one at 80 km/h.
#include "tests/vehicle/vehicle_fixture.h"

#include <algorithm>

#include "platform/runtime/probe.h"

namespace bl::vehicle::testing {
namespace {

class Collision : public VehicleScene {};

TEST_F(Collision, AtTopSpeedEveryPassThroughAHalfMetreGateIsReportedOnce) {
  // Eight starting points a fraction of a substep apart, so the gate meets the bus at every phase.
  for (int phase = 0; phase < 8; ++phase) {
    SCOPED_TRACE("phase " + std::to_string(phase));
    load("Vehicle_Fixture");
    settle();
    SceneObject* gate = find("Gate");
    gate->set_position({0.0f, 2.0f, position().z + 30.0f + 0.023f * float(phase)});
    launch_at(tuning().top_speed_kmh);
    drive().throttle = 1.0f;
    run(3.0);
    ASSERT_GT(position().z, gate->position().z + 10.0f) << "the bus went through";
    const auto& log = gate->get_component<LifecycleProbe>()->log;
    EXPECT_EQ(std::count(log.begin(), log.end(), "gate:entered:Bus"), 1);
  }
}

TEST_F(Collision, AtTopSpeedAThinWallStopsTheBus) {
  load("Vehicle_Fixture");
  settle();
  SceneObject* wall = find("Wall");  // 0.2 m thick
  wall->set_position({0.0f, 3.0f, position().z + 30.0f});
  launch_at(tuning().top_speed_kmh);
  drive().throttle = 1.0f;
  run(3.0);
  const float front = position().z + 6.0f;  // the bus's box reaches 6 m ahead of its origin
  EXPECT_LT(front, wall->position().z + 0.1f) << "the bus is through the wall";
  EXPECT_LT(speed_kmh(), 10.0f);
}

}  // namespace
}  // namespace bl::vehicle::testing
