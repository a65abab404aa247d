// buslane: the windowed game, the headless runner and the scenario runner.
#include <CLI/CLI.hpp>

#include <iostream>
#include <regex>

#include "autopilot/cli.h"
#include "platform/log/log.h"
#include "platform/runtime/asset_paths.h"
#include "platform/runtime/runtime.h"
#include "platform/scenario/runner.h"
#include "platform/store/progress_store.h"
#if BUSLANE_WINDOW
#include "render/scenario/scenario_window.h"
#include "render/window/run_windowed.h"
#endif

namespace {

// Runs the game without a window from the first scene, for `seconds` of unscaled time (0: until quit).
int run_headless(const std::filesystem::path& scenes, const std::filesystem::path& store_file, double seconds) {
  bl::RuntimeOptions ro;
  ro.scenes_dir = scenes;
  ro.store = bl::open_progress_store(store_file);
  bl::Runtime runtime(std::move(ro));
  // The first entry of the scene list is the start scene; an empty list is a setup error and ends
  // the run with exit code 2.
  auto first = runtime.scene_list().name_at(0);
  if (!first) {
    std::cerr << "the scene list in " << scenes << " is empty\n";
    return 2;
  }
  // The load comes back with an error text, and an empty text means success. Frames run only after
  // a successful load.
  std::string err = runtime.load_scene_now(*first);
  if (!err.empty()) {
    std::cerr << err << "\n";
    return 2;
  }
  // Each frame gets a fixed step whatever the real clock says, so a run covers the same game time
  // on a slow or a fast machine: 10 seconds is about 600 frames. With `seconds` at 0 or below the
  // time bound drops out and only a quit request ends the loop.
  const double dt = 1.0 / 60.0;
  for (double t = 0; (seconds <= 0 || t < seconds) && !runtime.app().quit_requested(); t += dt) runtime.frame(dt);
  return 0;
}

// "1280x720" -> {1280, 720}; nothing for anything else.
std::optional<glm::ivec2> parse_size(const std::string& text) {
  std::smatch m;
  // The whole text must match, so "1280x" or "1280x720px" gives nothing. At most five digits a
  // side keeps both numbers at 99999 or below, within what stoi can return.
  if (!std::regex_match(text, m, std::regex(R"((\d{2,5})[xX](\d{2,5}))"))) return std::nullopt;
  return glm::ivec2(std::stoi(m[1]), std::stoi(m[2]));
}

}  // namespace

// The modes are tried in a fixed order and the first that applies returns: autoplay, scenario,
// headless, window. With both --autoplay and --scenario given, the scenario is therefore ignored.
int main(int argc, char** argv) {
  CLI::App cli{"buslane: drive the bus, pick up the passengers, reach the finish."};
  cli.set_version_flag("--version", std::string("buslane ") + BUSLANE_VERSION);
  bool headless = false, trace = false;
  std::string scenario, store, data_dir, scenes, autoplay;
  double seconds = 0;
  // The pointer is kept so that the window-only options below can exclude this flag; giving both
  // is then a parse error, not a silently ignored option.
  auto* headless_flag = cli.add_flag("--headless", headless, "Run without a window");
  std::string shots;
  cli.add_option("--scenario", scenario, "Play a scenario file and check it (in the window, or with --headless)");
  cli.add_option("--shots", shots, "With a scenario in the window: the folder for its screenshots")->excludes(headless_flag);
  cli.add_option("--store", store, "Progress store file to use");
  cli.add_flag("--trace", trace, "Print each scenario step and scene load");
  cli.add_option("--data-dir", data_dir, "Folder for the progress store and settings");
  cli.add_option("--scenes", scenes, "Folder with scenes.json and the scene files");
  cli.add_option("--seconds", seconds, "Stop after this many seconds (headless: of game time)");
  bool fullscreen = false, draw_calls = false;
  std::string size_text, screenshot, scene;
  double after = 0;
  cli.add_flag("--fullscreen", fullscreen, "Start in desktop fullscreen (F11 toggles it)");
  // A CLI11 check accepts a value by returning an empty string. Bad sizes are refused during
  // parsing, so the later parse_size calls see either no text or a valid size.
  cli.add_option("-s,--size", size_text, "Window size, WIDTHxHEIGHT (default 1280x720)")
      ->check([](const std::string& v) { return parse_size(v) ? std::string() : "expected WIDTHxHEIGHT, e.g. 1280x720"; });
  auto* shot = cli.add_option("--screenshot", screenshot, "Play, write one frame to this PNG file and exit")
                   ->excludes(headless_flag);
  cli.add_option("--after", after, "With --screenshot: game seconds to play before the shot")
      ->needs(shot)->check(CLI::NonNegativeNumber);
  cli.add_option("--scene", scene, "Start at this scene instead of the first one")->excludes(headless_flag);
  cli.add_flag("--draw-calls", draw_calls, "With --screenshot: also print the draw calls of every camera view")
      ->needs(shot);
  cli.add_option("--autoplay", autoplay, "Headless: play MODE:LEVEL (city, offroad, free) or all with the autopilot");
  // This macro returns from main itself, on a parse error and also after --help or --version, so
  // nothing below runs in those cases.
  CLI11_PARSE(cli, argc, argv);

  std::filesystem::path scenes_dir = scenes.empty() ? bl::default_scenes_dir() : std::filesystem::path(scenes);
  // Without --store, autoplay gets nullopt rather than the default store file, so it plays on a
  // temporary store and leaves the player's progress alone.
  if (!autoplay.empty())
    return bl::autopilot::autoplay_main(autoplay, store.empty() ? std::nullopt : std::optional<std::filesystem::path>(store),
                                        scenes_dir, trace);
  if (!scenario.empty()) {
    bl::scenario::Options o;
    o.file = scenario;
    // Set only when given, so that otherwise the default in Options stays in force.
    if (!store.empty()) o.store = store;
    o.scenes_dir = scenes_dir;
    o.trace = trace;
    if (!headless) {
#if BUSLANE_WINDOW
      bl::render::ScenarioWindowOptions w;
      w.size = size_text.empty() ? std::nullopt : parse_size(size_text);
      w.shots_dir = shots;
      o.window = bl::render::scenario_window(w);
#else
      std::cerr << "this build has no window: add --headless\n";
      return 2;
#endif
    }
    return bl::scenario::run(o);
  }
  // --store names the file outright and wins over --data-dir, which only decides the folder of the
  // default progress.db.
  std::filesystem::path store_file = store.empty() ? bl::data_directory(data_dir) / "progress.db" : std::filesystem::path(store);
  if (headless) return run_headless(scenes_dir, store_file, seconds);
#if BUSLANE_WINDOW

  bl::render::WindowedOptions w;
  w.scenes_dir = scenes_dir;
  w.store_file = store_file;
  // The data folder still follows --data-dir when --store puts the progress file somewhere else.
  w.data_dir = bl::data_directory(data_dir);
  w.size = size_text.empty() ? std::nullopt : parse_size(size_text);
  w.fullscreen = fullscreen;
  w.screenshot = screenshot;
  w.after = after;
  w.scene = scene;
  w.seconds = seconds;
  w.draw_call_report = draw_calls;
  return bl::render::run_windowed(w);
#else
  std::cerr << "this build has no window: add --headless\n";
  return 2;
#endif
}
