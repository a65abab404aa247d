#pragma once
// The autopilot plays levels the way a player would: it sets the keys the menus set, loads the
// driving scene, walks the driver to the bus, presses the engine-start control and drives the
// real physics bus with the same inputs the keyboard gives. It reads only the route file, the
// poses of the driver and the bus, and what is on screen (the lights ahead, the car in front);
// it never calls into the game's logic.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autopilot/route.h"

namespace bl {
class Runtime;
}

namespace bl::autopilot {

enum class Mode { city, offroad, free };

struct LevelResult {
  Mode mode = Mode::city;
  int level = 0;
  std::string result = "timed out";  // "won", "failed", "timed out"
  double game_seconds = 0;
  int stops_served = 0;
  int passengers_seated = 0;
  float top_kmh = 0.0f;  // the fastest the bus went under the pilot
  int collisions = 0;    // as the level-complete screen counts them
  int red_lights = 0;
  int coins_before = 0;
  int coins_after = 0;
  nlohmann::json to_json() const;
};

struct Options {
  double timeout = 900.0;  // game seconds per level before giving up
  double frame = 1.0 / 60.0;
  bool trace = false;
  // Runs after every frame it plays (a recording of the game's sound keeps in step with it).
  std::function<void()> after_frame;
};

class Autopilot {
 public:
  Autopilot(Runtime& runtime, Options options);

  // Sets the menu keys for the level and loads its driving scene, then plays it to the end.
  LevelResult play(Mode mode, int level);
  // Plays the level whose driving scene is already loading or loaded (after "Next").
  LevelResult play_loaded(Mode mode, int level);
  // On the level-complete screen: presses "Next" and waits for the next driving scene; false
  // when the screen leads elsewhere (the menu after the last level).
  bool press_next_and_wait();

 private:
  const Route* route_for(Mode mode, int level);
  void step(double seconds = 0);

  Runtime& rt_;
  Options options_;
  std::vector<Route> city_routes_, offroad_routes_;
  std::optional<Route> free_route_;
};

std::optional<Mode> parse_mode(const std::string& s);
const char* mode_name(Mode m);

}  // namespace bl::autopilot
