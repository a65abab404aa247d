#pragma once
// The windowed game: opens the window and plays from the first scene (or a named one) until
// the player quits. With a screenshot file it plays a fixed time instead, writes one frame and
// exits.
#include <filesystem>
#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace bl::render {

struct WindowedOptions {
  std::filesystem::path scenes_dir;
  std::filesystem::path store_file;
  std::filesystem::path data_dir;        // F12 screenshots go to its screenshots/ folder
  std::optional<glm::ivec2> size;        // -s WxH; default from the settings
  bool fullscreen = false;
  std::filesystem::path screenshot;      // empty: play
  double after = 0.0;                    // game seconds before the screenshot
  std::string scene;                     // empty: the first scene of the list
  double seconds = 0.0;                  // stop playing after this many seconds (0: never)
  bool draw_call_report = false;         // with a screenshot: the draw calls of every view too
};

// Exit codes: 0 played or shot; 2 the game could not start or the shot could not be written.
int run_windowed(const WindowedOptions& options);

}  // namespace bl::render
