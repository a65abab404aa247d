// A passenger's walk, pinned frame by frame: the door reach, the interior waypoints with their
// one-advance-per-two-frames latch, and a passenger with no data for the bus in play.
#include <gtest/gtest.h>

#include "../platform/runtime_fixture.h"
#include "passengers/civilian_passenger.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_agent.h"

namespace bl::testing {
namespace {

// A passenger with a door, interior waypoints along x and a seat, all under one "Bus" object.
// There is no walk mesh here, so the passenger's agent never moves it: distances stay exact.
std::string passenger_scene(glm::vec3 door, const std::vector<float>& waypoint_x, float speed) {
  std::string wps, ids;
  for (size_t i = 0; i < waypoint_x.size(); ++i) {
    wps += R"(, {"name": "WP)" + std::to_string(i) + R"(", "id": "wp)" + std::to_string(i) + R"(", "position": [)" +
           std::to_string(waypoint_x[i]) + ", 0, 0]}";
    ids += std::string(i ? ", " : "") + "\"wp" + std::to_string(i) + "\"";
  }
  return R"({"objects": [
    {"name": "Bus", "id": "bus", "children": [
      {"name": "Door", "id": "door", "position": [)" +
         std::to_string(door.x) + ", " + std::to_string(door.y) + ", " + std::to_string(door.z) + R"(]},
      {"name": "Seat", "id": "seat", "position": [5, 0.5, 1], "rotation": [0, 90, 0]})" +
         wps + R"(]},
    {"name": "Passenger", "components": [
      {"type": "NavAgent"}, {"type": "Animator"},
      {"type": "Civilian_Passenger", "Speed": )" +
         std::to_string(speed) + R"(, "WayPoints": [{"EnterBuses_WP": [)" + ids +
         R"(]}], "BusDoor": ["door"], "BusSeat": ["seat"]}]}]})";
}

class PassengerTest : public RuntimeTest {
 protected:
  void start(const std::string& scene_text) {
    make_runtime({{"Stop", scene_text}});
    load("Stop");
    Civilian_Passenger::BusReached = true;  // a stop's signal
  }
  Civilian_Passenger& passenger() { return *find("Passenger")->get_component<Civilian_Passenger>(); }
};

TEST_F(PassengerTest, ReachesTheDoorFromThreeMetresInclusive) {
  struct Case {
    float door_x;
    bool arrives;
  } cases[] = {{3.0f, true}, {3.01f, false}, {2.0f, true}, {-3.0f, true}, {10.0f, false}};
  for (const Case& c : cases) {
    start(passenger_scene({c.door_x, 0, 0}, {0}, 0.0f));
    frames(1);
    Civilian_Passenger& p = passenger();
    EXPECT_EQ(p.Busdoor, c.arrives) << "door " << c.door_x << " m away";
    NavAgent& agent = *find("Passenger")->get_component<NavAgent>();
    EXPECT_EQ(agent.is_enabled(), !c.arrives) << "the agent is switched off at the door";
    ASSERT_TRUE(agent.destination());
    EXPECT_EQ(*agent.destination(), glm::vec3(c.door_x, 0, 0));
    EXPECT_TRUE(find("Passenger")->get_component<Animator>()->get_bool("walk"));
    TearDown();
  }
}

TEST_F(PassengerTest, WaypointsWithinPointTwoAreTakenOnePerTwoFrames) {
  // The door is where the passenger stands; waypoints at 0, 0.1 and 0.15 are all within reach,
  // and at speed 0 it never moves: only the latch spaces the advances.
  start(passenger_scene({0, 0, 0}, {0.0f, 0.1f, 0.15f}, 0.0f));
  frames(1);
  Civilian_Passenger& p = passenger();
  ASSERT_TRUE(p.Busdoor);
  std::vector<int> index;
  std::vector<bool> latch;
  for (int i = 0; i < 6; ++i) {
    frames(1);
    index.push_back(p.CurrentIndex);
    latch.push_back(p.distance_);
  }
  EXPECT_EQ(index, (std::vector<int>{1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(latch, (std::vector<bool>{true, false, true, false, true, true}));
  EXPECT_TRUE(p.SeatSit);
  EXPECT_EQ(find("Passenger")->parent()->name(), "Seat");
}

TEST_F(PassengerTest, AWaypointExactlyPointTwoAwayCountsAsReached) {
  struct Case {
    float x;
    bool reached;
  } cases[] = {{0.2f, true}, {0.21f, false}};
  for (const Case& c : cases) {
    start(passenger_scene({0, 0, 0}, {c.x}, 0.0f));
    frames(3);
    EXPECT_EQ(passenger().SeatSit, c.reached) << c.x;
    EXPECT_EQ(passenger().CurrentIndex, c.reached ? 1 : 0) << c.x;
    TearDown();
  }
}

TEST_F(PassengerTest, WalksInsideStraightUprightAndSitsOnTheSeatPose) {
  start(passenger_scene({0, 0, 0}, {2.0f}, 1.2f));
  frames(1);  // at the door
  Civilian_Passenger& p = passenger();
  SceneObject& self = *find("Passenger");
  // Aim slightly above: the walk is straight toward it, but the passenger stays upright.
  find("WP0")->set_position({2.0f, 1.0f, 0.0f});
  frames(1);
  EXPECT_NEAR(glm::length(self.position()), 1.2f / 60.0f, 1e-4f);
  EXPECT_NEAR(self.position().y / self.position().x, 0.5f, 1e-3f) << "straight toward the waypoint";
  glm::vec3 euler = quat_to_euler(self.rotation());
  EXPECT_NEAR(euler.y, 90.0f, 1e-3f);
  EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
  EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
  EXPECT_EQ(self.parent()->name(), "Seat") << "re-parented to the seat while walking inside";
  for (int i = 0; i < 200 && !p.SeatSit; ++i) frames(1);
  ASSERT_TRUE(p.SeatSit);
  EXPECT_EQ(p.Speed, 0.0f);
  EXPECT_LT(glm::length(self.position() - find("Seat")->position()), 1e-5f);
  EXPECT_NEAR(quat_to_euler(self.rotation()).y, 90.0f, 1e-3f);
  Animator& anim = *self.get_component<Animator>();
  EXPECT_TRUE(anim.get_bool("sit"));
  EXPECT_TRUE(anim.get_bool("walk"));
  // Seated, it rides with the bus.
  find("Bus")->set_position({0, 0, 50});
  frames(1);
  EXPECT_LT(glm::length(self.position() - find("Seat")->position()), 1e-4f);
  EXPECT_NEAR(self.position().z, 51.0f, 1e-4f);
}

TEST_F(PassengerTest, PausesWhileTheSignalIsOffAndShowsIdle) {
  start(passenger_scene({10, 0, 0}, {0}, 1.0f));
  Civilian_Passenger::BusReached = false;
  frames(3);
  Civilian_Passenger& p = passenger();
  EXPECT_FALSE(p.Busdoor);
  EXPECT_FALSE(find("Passenger")->get_component<NavAgent>()->destination());
  EXPECT_TRUE(find("Passenger")->get_component<Animator>()->get_bool("idle"));
  EXPECT_FALSE(find("Passenger")->get_component<Animator>()->get_bool("walk"));
}

TEST_F(PassengerTest, MissingDataForTheBusInPlayKeepsItWaiting) {
  // "Bus" 1 is in play; the passenger knows only bus 0 (one door, one seat, one path).
  make_runtime({{"Stop", passenger_scene({1, 0, 0}, {0}, 1.0f)}});
  runtime_->store().set_int("Bus", 1);
  log::clear();
  load("Stop");
  EXPECT_TRUE(log::contains("passenger 'Passenger' has no door, seat or interior path for bus 1"));
  Civilian_Passenger::BusReached = true;
  frames(5);
  Civilian_Passenger& p = passenger();
  EXPECT_EQ(p.BusPref, 1);
  EXPECT_FALSE(p.Busdoor);
  EXPECT_FALSE(p.SeatSit);
  EXPECT_FALSE(find("Passenger")->get_component<NavAgent>()->destination());
  EXPECT_TRUE(find("Passenger")->get_component<Animator>()->get_bool("idle"));
  EXPECT_FALSE(find("Passenger")->get_component<Animator>()->get_bool("walk"));
  EXPECT_EQ(find("Passenger")->parent(), nullptr);
}

TEST_F(PassengerTest, AnEmptyInteriorPathOrUnsetSeatIsMissingDataToo) {
  std::string no_path = passenger_scene({1, 0, 0}, {}, 1.0f);
  std::string no_seat = passenger_scene({1, 0, 0}, {0}, 1.0f);
  no_seat.replace(no_seat.find(R"("BusSeat": ["seat"])"), std::string(R"("BusSeat": ["seat"])").size(),
                  R"("BusSeat": [null])");
  for (const std::string& scene : {no_path, no_seat}) {
    make_runtime({{"Stop", scene}});
    log::clear();
    load("Stop");
    EXPECT_TRUE(log::contains("has no door, seat or interior path for bus 0"));
    Civilian_Passenger::BusReached = true;
    frames(3);
    EXPECT_FALSE(passenger().Busdoor);
    TearDown();
  }
}

}  // namespace
}  // namespace bl::testing
