// The city's traffic keeps to the asphalt and keeps moving: every car, through every turn it takes
// in a few minutes of play, stays on a street of the junction grid, and none stands still for
// long while the bus waits at its start. A path whose corners cut over a sidewalk (cars driving
// through the pedestrians and the bus stops), or a start pose that parks the bus across a
// junction (the traffic through it queueing behind it for good), shows up here.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/runtime/scene_object.h"
#include "tests/content/game_scenes.h"
#include "traffic/traffic_car.h"

namespace bl {
namespace {

// The city's street grid (tools/scenegen/levels/city.json): 6 x 6 junctions 70 m apart, 12 m roads.
constexpr float kSpacing = 70.0f;
constexpr float kHalfRoad = 6.0f;

float off_street(glm::vec3 p) {
  auto to_line = [](float v) { return std::abs(v - std::round(v / kSpacing) * kSpacing); };
  return std::min(to_line(p.x), to_line(p.z));
}

TEST(CityTraffic, CarsStayOnTheStreets) {
  auto game = city_level_in_play();
  ASSERT_TRUE(game);
  Runtime& runtime = *game;
  int cars = 0, turns_seen = 0;
  float worst = 0.0f;
  std::string worst_car;
  struct Standstill { glm::vec3 at{}; int frames = 0; int longest = 0; };
  std::map<std::string, Standstill> still;
  for (int frame = 0; frame < 60 * 180; ++frame) {
    runtime.frame(1.0 / 60.0);
    cars = 0;
    runtime.walk_objects([&](SceneObject& obj) {
      if (!obj.get_component<TrafficCar>() || !obj.active_in_hierarchy()) return;
      ++cars;
      glm::vec3 p = obj.position();
      float off = off_street(p);
      // Inside a junction's square both coordinates are near a grid line: that is where turns happen.
      auto near = [](float v) { return std::abs(v - std::round(v / kSpacing) * kSpacing) < kHalfRoad; };
      if (near(p.x) && near(p.z)) ++turns_seen;
      if (off > worst) worst = off, worst_car = obj.name();
      Standstill& s = still[obj.name()];
      if (glm::length(p - s.at) < 0.05f) {
        s.longest = std::max(s.longest, ++s.frames);
      } else {
        s.at = p;
        s.frames = 0;
      }
    });
  }
  EXPECT_GT(cars, 20);
  EXPECT_GT(turns_seen, 1000) << "the cars should drive through junctions in three minutes";
  EXPECT_LE(worst, kHalfRoad) << worst_car << " left the street by " << worst - kHalfRoad << " m";
  for (const auto& [name, s] : still)
    EXPECT_LT(s.longest, 60 * 60) << name << " stood still for " << s.longest / 60 << " s";
}

}  // namespace
}  // namespace bl
