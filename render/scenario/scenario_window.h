#pragma once
// Scenarios in the game's window: every frame of a scenario is drawn with its UI, on game time
// (the frame length the scenario sets, never the wall clock), and the window's own steps
// (screenshot, tap, key, resize) and paths (view.*, ui.*) act on and read what the player sees.
// Taps and keys are SDL events in the window's queue, so they travel the player's input path.
#include <filesystem>
#include <optional>

#include <glm/glm.hpp>

#include "platform/scenario/runner.h"

namespace bl::render {

struct ScenarioWindowOptions {
  std::optional<glm::ivec2> size;   // default 1280x720
  std::filesystem::path shots_dir;  // screenshots and the failing frame; default the working folder
};

// The window for scenario::Options::window. It starts SDL's video when it opens and stops it when
// the driver is destroyed.
scenario::WindowFactory scenario_window(ScenarioWindowOptions options);

}  // namespace bl::render
