/*
 * Turns the autoplay argument into levels to play, on the caller's store or on a temporary one
 * made for the run. One runtime and one pilot serve all the levels, so progress carries over from
 * each to the next. The exit code is 0 when all were won, 1 when one was not, and 2 for a bad
 * argument.
 */
#include "autopilot/cli.h"

#include <cstdlib>
#include <iostream>

#include "autopilot/autopilot.h"
#include "core/progress_keys.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/store/progress_store.h"

namespace bl::autopilot {
namespace {

std::filesystem::path fresh_store() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "buslane-autoplay-XXXXXX").string();
  // mkdtemp creates the folder and writes its real name over the X's in tmpl, which is why the
  // path is built from tmpl afterwards. Failure gives an empty path.
  if (!mkdtemp(tmpl.data())) return {};
  return std::filesystem::path(tmpl) / "progress.db";
}

}  // namespace

int autoplay_main(const std::string& def, const std::optional<std::filesystem::path>& store,
                  const std::filesystem::path& scenes_dir, bool trace) {
  log::set_print_level(trace ? log::Level::debug : log::Level::error);
  std::filesystem::path temp;
  RuntimeOptions ro;
  ro.scenes_dir = scenes_dir;
  // temp stays empty when the caller names a store, so the cleanup at the end cannot touch that
  // file.
  ro.store = open_progress_store(store ? *store : (temp = fresh_store()));
  int code = 0;
  {
    // The inner block destroys the runtime before the temporary folder is removed.
    Runtime runtime(std::move(ro));
    Options opt;
    opt.trace = trace;
    Autopilot pilot(runtime, opt);
    auto report = [&](const LevelResult& r) {
      std::cout << r.to_json().dump() << std::endl;
      if (r.result != "won") code = 1;
    };
    if (def == "all") {
      // Every level of both modes from a fresh store, onwards through the level-complete
      // screen's "Next" as a player would, so counters and coins advance as they do in play.
      for (Mode mode : {Mode::city, Mode::offroad}) {
        LevelResult r = pilot.play(mode, 0);
        report(r);
        for (int level = 1; level < 10; ++level) {
          // "Next" is pressed only after a win. After anything else, or when it leads elsewhere,
          // the level is loaded directly, so one lost level does not end the run.
          if (r.result != "won" || !pilot.press_next_and_wait()) {
            r = pilot.play(mode, level);
          } else {
            r = pilot.play_loaded(mode, level);
          }
          report(r);
        }
      }
    } else {
      // "offroad:3" splits into offroad and 3; a bare "city" has no colon and means level 0.
      auto colon = def.find(':');
      auto mode = parse_mode(def.substr(0, colon));
      int level = colon == std::string::npos ? 0 : std::atoi(def.c_str() + colon + 1);
      if (!mode || level < 0 || level > 9) {
        std::cerr << "--autoplay takes city:N, offroad:N or free:N with N from 0 to 9, or all\n";
        return 2;
      }
      report(pilot.play(*mode, level));
    }
  }
  if (!temp.empty()) {
    std::error_code ec;
    // temp names the file, so its parent is the folder to delete. With the error code a failed
    // delete does not throw, and the exit code stands.
    std::filesystem::remove_all(temp.parent_path(), ec);
  }
  return code;
}

}  // namespace bl::autopilot
