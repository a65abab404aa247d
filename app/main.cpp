// buslane: the windowed game, the headless runner and the scenario runner.
#include <CLI/CLI.hpp>

#include <iostream>

#include "autopilot/cli.h"
#include "platform/log/log.h"
#include "platform/runtime/asset_paths.h"
#include "platform/runtime/runtime.h"
#include "platform/scenario/runner.h"
#include "platform/store/progress_store.h"

namespace {

// Runs the game without a window from the first scene, for `seconds` of unscaled time (0: until quit).
int run_headless(const std::filesystem::path& scenes, const std::filesystem::path& store_file, double seconds) {
  bl::RuntimeOptions ro;
  ro.scenes_dir = scenes;
  ro.store = bl::open_progress_store(store_file);
  bl::Runtime runtime(std::move(ro));
  auto first = runtime.scene_list().name_at(0);
  if (!first) {
    std::cerr << "the scene list in " << scenes << " is empty\n";
    return 2;
  }
  std::string err = runtime.load_scene_now(*first);
  if (!err.empty()) {
    std::cerr << err << "\n";
    return 2;
  }
  const double dt = 1.0 / 60.0;
  for (double t = 0; (seconds <= 0 || t < seconds) && !runtime.app().quit_requested(); t += dt) runtime.frame(dt);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"buslane: drive the bus, pick up the passengers, reach the finish."};
  cli.set_version_flag("--version", std::string("buslane ") + BUSLANE_VERSION);
  bool headless = false, trace = false;
  std::string scenario, store, data_dir, scenes, autoplay;
  double seconds = 0;
  cli.add_flag("--headless", headless, "Run without a window");
  cli.add_option("--scenario", scenario, "Play a scenario file and check it (with --headless)");
  cli.add_option("--store", store, "Progress store file to use");
  cli.add_flag("--trace", trace, "Print each scenario step and scene load");
  cli.add_option("--data-dir", data_dir, "Folder for the progress store and settings");
  cli.add_option("--scenes", scenes, "Folder with scenes.json and the scene files");
  cli.add_option("--seconds", seconds, "Headless: stop after this many seconds");
  cli.add_option("--autoplay", autoplay, "Headless: play MODE:LEVEL (city, offroad, free) or all with the autopilot");
  CLI11_PARSE(cli, argc, argv);

  std::filesystem::path scenes_dir = scenes.empty() ? bl::default_scenes_dir() : std::filesystem::path(scenes);
  if (!autoplay.empty())
    return bl::autopilot::autoplay_main(autoplay, store.empty() ? std::nullopt : std::optional<std::filesystem::path>(store),
                                        scenes_dir, trace);
  if (!scenario.empty()) {
    bl::scenario::Options o;
    o.file = scenario;
    if (!store.empty()) o.store = store;
    o.scenes_dir = scenes_dir;
    o.trace = trace;
    return bl::scenario::run(o);
  }
  std::filesystem::path store_file = store.empty() ? bl::data_directory(data_dir) / "progress.db" : std::filesystem::path(store);
  if (headless) return run_headless(scenes_dir, store_file, seconds);
  std::cerr << "The windowed game is not built yet; run with --headless.\n";
  return run_headless(scenes_dir, store_file, seconds);
}
