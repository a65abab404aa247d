/*
 * Plays levels by stepping the real runtime frame by frame, with a Pilot setting the input before
 * each step. A level starts either from play, which writes the store keys and loads the scene, or
 * from press_next_and_wait followed by play_loaded, which keeps the progress the game itself has
 * written. Both ways end in the loop of play_loaded, which watches the active scene to learn how
 * the level ended. Each frame goes through step, so the after_frame hook misses none.
 */
#include "autopilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "autopilot/pilot.h"
#include "core/level_incidents.h"
#include "core/game_handler.h"
#include "core/game_manger.h"
#include "core/prefs.h"
#include "core/scene_names.h"
#include "platform/physics/components.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl::autopilot {

std::optional<Mode> parse_mode(const std::string& s) {
  if (s == "city") return Mode::city;
  if (s == "offroad") return Mode::offroad;
  if (s == "free") return Mode::free;
  return std::nullopt;
}

const char* mode_name(Mode m) {
  switch (m) {
    case Mode::city: return "city";
    case Mode::offroad: return "offroad";
    case Mode::free: return "free";
  }
  return "city";
}

nlohmann::json LevelResult::to_json() const {
  // Rounding to tenths is done in double: 83.46 seconds becomes 83.5, and top_kmh is widened first
  // so that 47.3 does not print with the long tail of a float.
  return {{"mode", mode_name(mode)},          {"level", level},
          {"result", result},                 {"seconds", std::round(game_seconds * 10) / 10},
          {"stops", stops_served},            {"seated", passengers_seated},
          {"topKmh", std::round(double(top_kmh) * 10) / 10},
          {"collisions", collisions},         {"redLights", red_lights},
          {"coinsBefore", coins_before},      {"coinsAfter", coins_after}};
}

Autopilot::Autopilot(Runtime& runtime, Options options) : rt_(runtime), options_(options) {
  std::string err;
  // The city file also holds the free ride's route, so one load fills both.
  city_routes_ = load_routes(rt_.scenes_dir() / "Bus_City_Day.routes.json", err, &free_route_);
  offroad_routes_ = load_routes(rt_.scenes_dir() / "Bus_Offroad.routes.json", err);
}

// The pointer leads into this object's own routes, so it must not outlive the Autopilot. Free mode
// ignores the level. With nullptr the Pilot leaves the drive input empty, and the bus is not
// driven.
const Route* Autopilot::route_for(Mode mode, int level) {
  if (mode == Mode::free) return free_route_ ? &*free_route_ : nullptr;
  auto& list = mode == Mode::offroad ? offroad_routes_ : city_routes_;
  if (level < 0 || size_t(level) >= list.size()) return nullptr;
  return &list[size_t(level)];
}

// Zero or less means exactly one frame; a positive time runs frames until it is covered, so 0.1 at
// 1/60 is about six.
void Autopilot::step(double seconds) {
  auto frame = [&] {
    rt_.frame(options_.frame);
    if (options_.after_frame) options_.after_frame();
  };
  if (seconds <= 0) {
    frame();
    return;
  }
  for (double t = 0; t < seconds; t += options_.frame) frame();
}

LevelResult Autopilot::play(Mode mode, int level) {
  // The keys exactly as the menus leave them: one mode flag, the level, the bus, the weather.
  ProgressStore& s = rt_.store();
  s.set_int(keys::citymod, mode == Mode::city);
  s.set_int(keys::ofroadrmod, mode == Mode::offroad);
  s.set_int(keys::freemod, mode == Mode::free);
  // Off-road has a level key of its own; city and free share the other one.
  if (mode == Mode::offroad) s.set_int(keys::ofrod_lvl, level);
  else s.set_int(keys::city_lvl, level);
  s.set_int(keys::day, 1);
  s.set_int(keys::night, 0);
  s.set_int(keys::rain, 0);
  rt_.load_scene(mode == Mode::offroad ? scenes::offroad : scenes::city);
  // play_loaded takes the scene active on entry as the driving scene. This frame lets the load
  // take effect first; with the old scene still active, the change would look like leaving the
  // level.
  step();
  return play_loaded(mode, level);
}

LevelResult Autopilot::play_loaded(Mode mode, int level) {
  // The result starts as "timed out" and changes only when the level-complete scene is reached, so
  // the other ways out of the loop keep it.
  LevelResult r;
  r.mode = mode;
  r.level = level;
  r.coins_before = rt_.store().get_int(keys::mony);
  const double start = rt_.time();
  // Off-road it keeps to its cruise; on the city's long straights it drives at the town's 50 km/h.
  Pilot pilot(route_for(mode, level), mode == Mode::offroad ? 9.0f : 12.5f, mode == Mode::city ? 13.9f : 0.0f);
  std::string driving_scene = rt_.active_scene() ? rt_.active_scene()->name() : "";
  while (rt_.time() - start < options_.timeout) {
    Scene* scene = rt_.active_scene();
    if (!scene) break;
    if (scene->name() == scenes::complete) {
      // The bl:: is needed: inside this namespace plain LevelResult is the autopilot's struct, not
      // the game's enum.
      const bl::LevelResult res = GameManger::last_level_result();
      r.result = res == bl::LevelResult::won ? "won" : res == bl::LevelResult::failed ? "failed" : "timed out";
      break;
    }
    if (scene->name() != driving_scene) break;  // left for a menu: not a result
    // The pilot sets the input first, and the frame that follows acts on it.
    pilot.think(rt_);
    step();
  }
  // The input stays as last set, so it is cleared here to keep the steering and walking out of the
  // frames that follow.
  rt_.input().drive = {};
  rt_.input().walk = {};
  r.game_seconds = rt_.time() - start;
  r.stops_served = pilot.stops_served();
  r.passengers_seated = pilot.passengers_seated();
  r.top_kmh = pilot.top_kmh();
  r.collisions = level_incidents().collisions;
  r.red_lights = level_incidents().red_lights;
  // The level-complete screen pays the coins while it starts; let it.
  step(0.1);
  r.coins_after = rt_.store().get_int(keys::mony);
  if (options_.trace) std::cerr << r.to_json().dump() << "\n";
  return r;
}

bool Autopilot::press_next_and_wait() {
  SceneObject* next = nullptr;
  // The first match wins, and a hidden "Next" does not count. If none is showing at this moment
  // the answer is false, without waiting.
  rt_.walk_objects([&](SceneObject& o) {
    if (!next && o.active_in_hierarchy() && o.name() == "Next" && o.get_component<Button>()) next = &o;
  });
  if (!next) return false;
  // The screen's own panels decide when "Next" shows; wait for it like a player would.
  next->get_component<Button>()->press();
  // Up to 40 game seconds, about 2400 frames. Scenes other than those tested below just keep it
  // waiting; the garage means there is no next level to drive.
  for (double t = 0; t < 40.0; t += options_.frame) {
    step();
    Scene* s = rt_.active_scene();
    if (s && (s->name() == scenes::city || s->name() == scenes::offroad)) return true;
    if (s && s->name() == scenes::garage) return false;
  }
  return false;
}

}  // namespace bl::autopilot
