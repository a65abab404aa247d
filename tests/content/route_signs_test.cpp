// Every junction a city route crosses has a sign over the bus's lane before it, with an arrow
// the way the route goes there (the other streets end the level): a player must never meet a
// junction without knowing whether to turn.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "autopilot/route.h"
#include "core/game_manger.h"
#include "platform/runtime/scene_object.h"
#include "tests/content/game_scenes.h"

namespace bl {
namespace {

std::string way_at(const autopilot::Route& route, float along) {
  const glm::vec3 in = route.direction_at(along - 15.0f), out = route.direction_at(along + 15.0f);
  if (glm::dot(in, out) > 0.99f) return "Ahead";
  const glm::vec3 right(in.z, 0.0f, -in.x);  // x right, z forward
  return glm::dot(out, right) > 0.0f ? "Right" : "Left";
}

TEST(RouteSigns, EveryJunctionOfEveryCityRouteHasASignTheWayTheRouteGoes) {
  auto game = city_level_in_play();
  ASSERT_TRUE(game);
  const auto file = default_scenes_dir() / "Bus_City_Day.routes.json";
  std::string error;
  const std::vector<autopilot::Route> routes = autopilot::load_routes(file, error);
  ASSERT_EQ(routes.size(), GameManger::Instance->Levels.size()) << error;
  std::ifstream in(file);
  const nlohmann::json j = nlohmann::json::parse(in);
  for (size_t level = 0; level < routes.size(); ++level) {
    const autopilot::Route& route = routes[level];
    std::vector<SceneObject*> signs;
    for (auto& c : GameManger::Instance->Levels[level]->children())
      if (c->name().starts_with("TurnSign")) signs.push_back(c.get());
    const auto& junctions = j.at("levels").at(level).at("junctions");
    // The route starts at its first junction and ends at its last: the bus crosses the others.
    for (size_t k = 1; k + 1 < junctions.size(); ++k) {
      const glm::vec3 at(junctions[k]["at"][0].get<float>(), 0.0f, junctions[k]["at"][2].get<float>());
      const float along = route.project(at, 0.0f);
      const std::string way = way_at(route, along);
      SceneObject* found = nullptr;
      for (SceneObject* s : signs) {
        const float before = along - route.project(s->position(), 0.0f);
        glm::vec3 flat = s->position() - route.point_at(along - before);
        flat.y = 0;
        if (before >= 15.0f && before <= 35.0f && glm::length(flat) < 4.0f) found = s;
      }
      ASSERT_NE(found, nullptr) << "city level " << level << ": no sign before the junction " << int(along)
                                << " m along (the route goes " << way << " there)";
      EXPECT_TRUE(found->name().ends_with("_" + way))
          << "city level " << level << ": " << found->name() << " before the junction " << int(along)
          << " m along, where the route goes " << way;
    }
  }
}

}  // namespace
}  // namespace bl
