#pragma once
// A runtime on the game's own scenes (assets/scenes), as tests of the shipped content use it.
#include <memory>

#include "platform/runtime/asset_paths.h"
#include "platform/runtime/runtime.h"

namespace bl {

inline std::unique_ptr<Runtime> runtime_on_game_scenes() {
  RuntimeOptions o;
  o.scenes_dir = default_scenes_dir();
  return std::make_unique<Runtime>(std::move(o));
}

// The city scene with city mode chosen, started: level 0 is set up as in play.
inline std::unique_ptr<Runtime> city_level_in_play() {
  auto runtime = runtime_on_game_scenes();
  runtime->store().set_int("citymod", 1);
  if (!runtime->load_scene_now("Bus_City_Day").empty()) return nullptr;
  return runtime;
}

}  // namespace bl
