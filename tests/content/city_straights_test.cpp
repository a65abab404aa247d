// Every city level has a straight run long enough for a bus to get up to town speed, and each
// level's longest run is longer than the one before's: a player who has learnt to stop and turn
// is given the road to drive. A run is the lane between two places where the bus halts or slows
// right down: where it starts, each stop, each stop-and-show, each cut-scene, each junction where
// the route turns, and the finish. It may cross junctions straight on, under their lights. And no
// stop keeps a bus standing in a crossing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>

#include "autopilot/route.h"
#include "core/game_manger.h"
#include "level/activatore_and_deactivator_on_timer.h"
#include "level/finish.h"
#include "level/trigger_animation.h"
#include "passengers/civilian_pick.h"
#include "platform/runtime/scene_object.h"
#include "tests/content/game_scenes.h"

namespace bl {
namespace {

// The shortest the longest run of each level may be, in metres. A city bus pulling away from
// rest needs about 75 m to reach 45 km/h; a light at red in between costs a run its start.
constexpr std::array<float, 10> kLongestRunAtLeast{110, 112, 115, 125, 140, 155, 170, 195, 240, 270};
constexpr float kHalfRoad = 6.0f;         // a junction's square reaches this far from its centre
constexpr float kLongestBusHalf = 7.0f;   // the articulated bus: 14 m

TEST(CityStraights, EveryLevelHasALongerRunToGetUpToSpeedThanTheLevelBefore) {
  for (size_t i = 1; i < kLongestRunAtLeast.size(); ++i) ASSERT_GT(kLongestRunAtLeast[i], kLongestRunAtLeast[i - 1]);
  auto game = city_level_in_play();
  ASSERT_TRUE(game);
  const auto file = default_scenes_dir() / "Bus_City_Day.routes.json";
  std::string error;
  const std::vector<autopilot::Route> routes = autopilot::load_routes(file, error);
  ASSERT_EQ(routes.size(), kLongestRunAtLeast.size()) << error;
  ASSERT_EQ(GameManger::Instance->Levels.size(), routes.size());
  std::ifstream in(file);
  const nlohmann::json j = nlohmann::json::parse(in);
  for (size_t level = 0; level < routes.size(); ++level) {
    const autopilot::Route& route = routes[level];
    const auto along = [&](glm::vec3 p) { return route.project(p, 0.0f); };
    std::vector<float> halts{along(GameManger::Instance->BusPos[level]->position())}, stops;
    std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
      if (o.get_component<Civilian_Pick>()) stops.push_back(along(o.position()));
      if (o.get_component<TriggerAnimation>() || o.get_component<Activatore_And_Deactivator_onTimer>() ||
          o.get_component<Finish>())
        halts.push_back(along(o.position()));
      for (auto& c : o.children()) visit(*c);
    };
    visit(*GameManger::Instance->Levels[level]);
    EXPECT_EQ(stops.size(), route.stops.size()) << "city level " << level;
    halts.insert(halts.end(), stops.begin(), stops.end());
    std::vector<float> crossings;
    for (const auto& mark : j.at("levels").at(level).at("junctions")) {
      const float at = along(glm::vec3(mark["at"][0].get<float>(), 0.0f, mark["at"][2].get<float>()));
      crossings.push_back(at);
      if (mark["turn"].get<bool>()) halts.push_back(at);
    }
    std::sort(halts.begin(), halts.end());
    float longest = 0.0f, from = 0.0f;
    for (size_t k = 1; k < halts.size(); ++k)
      if (halts[k] - halts[k - 1] > longest) {
        longest = halts[k] - halts[k - 1];
        from = halts[k - 1];
      }
    EXPECT_GE(longest, kLongestRunAtLeast[level])
        << "city level " << level << ": the longest straight run is " << int(longest) << " m, from " << int(from)
        << " m along";
    for (float s : stops)
      for (float c : crossings)
        EXPECT_GE(std::abs(s - c), kHalfRoad + kLongestBusHalf)
            << "city level " << level << ": the stop " << int(s) << " m along keeps a bus in the junction " << int(c)
            << " m along";
  }
}

}  // namespace
}  // namespace bl
