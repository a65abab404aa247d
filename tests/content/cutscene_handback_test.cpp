// Where the scripted cut-scenes give the bus back. A cut-scene trigger takes the wheel
// from a moving bus, and the bus rolls on under its own brakes while the scene plays; where it
// has got to when the controls come back is where the player takes over, perhaps still rolling.
// That must be on a straight, clear of every crossing, with 60 m or more to the next junction
// where the route turns, to the next stop and to the finish, so that the signs are seen in time.
//
// Measured on the game's own driving scenes, with every bus, pulling away at full throttle from
// the stop before each trigger: no player reaches a trigger faster than that, since every stop
// halts the bus. Off-road a bend is where the route turns and where the bus is off the straight.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "autopilot/route.h"
#include "core/game_manger.h"
#include "level/activatore_and_deactivator_on_timer.h"
#include "passengers/civilian_pick.h"
#include "platform/physics/components.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "tests/content/game_scenes.h"

namespace bl {
namespace {

constexpr int kLevels = 10;
constexpr int kBuses = 6;
constexpr float kReaction = 60.0f;  // metres a player has after the hand-back

// A driving scene: how it is chosen and where its levels' routes are.
struct Scene {
  const char* name;
  const char* mode_key;
  const char* level_key;
  std::vector<ObjectRef> GameManger::*levels;
  float half_road;  // a junction's square, or a bend, reaches this far from its centre
};
const Scene kCity{"Bus_City_Day", "citymod", "city_lvl", &GameManger::Levels, 6.0f};
const Scene kOffroad{"Bus_Offroad", "ofroadrmod", "ofrod_lvl", &GameManger::Level_Offroad, 5.0f};

struct Junction {
  float along = 0;
  bool turn = false;
};

struct LevelRoute {
  autopilot::Route route;
  std::vector<Junction> junctions;
  std::vector<float> stops;  // and last the finish
};

// The city's routes file lists the junctions each route crosses; an off-road track crosses none,
// and its bends are the corners of its lane.
std::vector<LevelRoute> routes_of(const Scene& scene) {
  const auto file = default_scenes_dir() / (std::string(scene.name) + ".routes.json");
  std::string error;
  std::vector<autopilot::Route> routes = autopilot::load_routes(file, error);
  EXPECT_EQ(routes.size(), size_t(kLevels)) << error;
  std::ifstream in(file);
  const nlohmann::json j = nlohmann::json::parse(in);
  std::vector<LevelRoute> out;
  for (size_t i = 0; i < routes.size(); ++i) {
    LevelRoute l{routes[i], {}, {}};
    const auto& level = j.at("levels").at(i);
    if (level.contains("junctions")) {
      for (const auto& mark : level["junctions"]) {
        const glm::vec3 at(mark["at"][0].get<float>(), 0.0f, mark["at"][2].get<float>());
        l.junctions.push_back({l.route.project(at, 0.0f), mark["turn"].get<bool>()});
      }
    } else {
      const auto& lane = l.route.lane;
      float walked = 0;
      for (size_t k = 1; k + 1 < lane.size(); ++k) {
        walked += glm::distance(lane[k - 1], lane[k]);
        if (glm::dot(glm::normalize(lane[k] - lane[k - 1]), glm::normalize(lane[k + 1] - lane[k])) < 0.866f)
          l.junctions.push_back({walked, true});
      }
    }
    for (glm::vec3 s : l.route.stops) l.stops.push_back(l.route.project(s, 0.0f));
    l.stops.push_back(l.route.project(l.route.finish, 0.0f));
    out.push_back(std::move(l));
  }
  return out;
}

float heading_error_deg(glm::vec3 from, glm::vec3 to) {
  float d = glm::degrees(std::atan2(to.x, to.z) - std::atan2(from.x, from.z));
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}

struct HandBack {
  glm::vec3 at{0.0f};
  float speed = 0;
};

class CutsceneHandBack : public ::testing::TestWithParam<Scene> {
 protected:
  // The scene with level `level` and bus `bus` in play, the traffic gone (nothing in the bus's
  // way) and the stops switched off (the bus pulls away from one without boarding again).
  bool load(int level, int bus) {
    const Scene& scene = GetParam();
    game_.reset();  // one runtime at a time: handles and single instances are process-wide
    game_ = runtime_on_game_scenes();
    game_->store().set_int(scene.mode_key, 1);
    game_->store().set_int(scene.level_key, level);
    game_->store().set_int("Bus", bus);
    if (!game_->load_scene_now(scene.name).empty()) return false;
    // A chain's later triggers are armed by the cut-scene before them, which the bus has been
    // through by the time it gets there.
    game_->walk_objects([](SceneObject& o) {
      if (o.name() == "Traffic" || o.get_component<Civilian_Pick>()) o.set_active(false);
      if (o.get_component<Activatore_And_Deactivator_onTimer>())
        if (auto* trigger = o.get_component<physics::BoxTrigger>()) trigger->set_enabled(true);
    });
    GameManger* gm = GameManger::Instance.get();
    level_root_ = gm ? (gm->*scene.levels)[size_t(level)].get() : nullptr;
    bus_ = gm ? gm->active_bus() : nullptr;
    return level_root_ && bus_;
  }

  std::vector<SceneObject*> cut_triggers() const {
    std::vector<SceneObject*> out;
    std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
      if (o.get_component<Activatore_And_Deactivator_onTimer>()) out.push_back(&o);
      for (auto& c : o.children()) visit(*c);
    };
    visit(*level_root_);
    return out;
  }

  // From rest on `pose`, full throttle along the route until `count` hand-backs have happened.
  std::vector<HandBack> pull_away(const autopilot::Route& route, glm::vec3 from, glm::quat facing, size_t count) {
    GameManger::Instance->Controller_On();
    bus_->set_position(from);
    bus_->set_rotation(facing);
    auto* body = bus_->get_component<physics::Body>();
    auto* controller = bus_->get_component<VehicleController>();
    body->set_velocity(glm::vec3(0.0f));
    std::vector<HandBack> out;
    bool had_control = true;
    float along = route.project(from, 0.0f);
    for (int frame = 0; frame < 60 * 60 && out.size() < count; ++frame) {
      along = route.project(bus_->position(), along);
      glm::vec3 to = route.point_at(along + 10.0f) - bus_->position();
      to.y = 0;
      Input::Drive& d = game_->input().drive;
      d = {};
      d.throttle = 1.0f;
      d.steer = std::clamp(heading_error_deg(bus_->forward(), to) / 28.0f, -1.0f, 1.0f);
      game_->frame(1.0 / 60.0);
      const bool control = controller->player_control();
      if (control && !had_control) out.push_back({bus_->position(), glm::length(body->velocity())});
      had_control = control;
    }
    return out;
  }

  std::unique_ptr<Runtime> game_;
  SceneObject* level_root_ = nullptr;
  SceneObject* bus_ = nullptr;
};

TEST_P(CutsceneHandBack, EveryCutSceneGivesTheBusBackOnAStraightWellBeforeTheNextTurnAndStop) {
  const Scene& scene = GetParam();
  const std::vector<LevelRoute> routes = routes_of(scene);
  ASSERT_EQ(routes.size(), size_t(kLevels));
  int measured = 0;
  for (int level = 0; level < kLevels; ++level) {
    const LevelRoute& lr = routes[size_t(level)];
    ASSERT_TRUE(load(level, 0)) << scene.name << " level " << level;
    // Where the bus stands still before each trigger (the stop before it, or its start pose), and
    // how many triggers the pull-away from there meets.
    struct PullAway {
      glm::vec3 from{0.0f};
      size_t triggers = 0;
    };
    std::map<float, PullAway> pull_aways;
    const glm::vec3 start = GameManger::Instance->BusPos[size_t(level)]->position();
    for (SceneObject* trigger : cut_triggers()) {
      const float at = lr.route.project(trigger->position(), 0.0f);
      float rest = lr.route.project(start, 0.0f);
      for (float s : lr.stops)
        if (s < at && s > rest) rest = s;
      PullAway& p = pull_aways[rest];
      p.from = rest == lr.route.project(start, 0.0f) ? start : lr.route.point_at(rest);
      ++p.triggers;
    }
    for (int bus = 0; bus < kBuses; ++bus)
      for (const auto& [rest, p] : pull_aways) {
        ASSERT_TRUE(load(level, bus));
        const float half_length = bus_->get_component<physics::Body>()->size.z * 0.5f;
        const glm::vec3 dir = lr.route.direction_at(rest);
        const glm::quat facing = glm::angleAxis(std::atan2(dir.x, dir.z), glm::vec3(0, 1, 0));
        const std::vector<HandBack> backs = pull_away(lr.route, p.from + glm::vec3(0, 0.05f, 0), facing, p.triggers);
        EXPECT_EQ(backs.size(), p.triggers) << scene.name << " level " << level << ", bus " << bus << ": pulling away "
                                            << int(rest) << " m along, the bus missed a cut-scene";
        for (const HandBack& b : backs) {
          ++measured;
          const float h = lr.route.project(b.at, rest);
          const std::string where = std::string(scene.name) + " level " + std::to_string(level) + ", bus " + std::to_string(bus) +
                                    ": given back " + std::to_string(int(h)) + " m along at " +
                                    std::to_string(int(b.speed * 3.6f)) + " km/h";
          EXPECT_LT(glm::distance(b.at, lr.route.point_at(h)), 2.5f) << where << ", off its lane";
          for (const Junction& j : lr.junctions)
            EXPECT_GE(std::abs(h - j.along), scene.half_road + half_length)
                << where << ", in the junction " << int(j.along) << " m along";
          for (const Junction& j : lr.junctions)
            if (j.turn && j.along > h) {
              EXPECT_GE(j.along - h, kReaction) << where << ", the route turns " << int(j.along) << " m along";
              break;
            }
          for (float s : lr.stops)
            if (s > h) {
              EXPECT_GE(s - h, kReaction) << where << ", the next stop or the finish is " << int(s) << " m along";
              break;
            }
        }
      }
  }
  EXPECT_GT(measured, 0);
}

INSTANTIATE_TEST_SUITE_P(DrivingScenes, CutsceneHandBack, ::testing::Values(kCity, kOffroad),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bl
