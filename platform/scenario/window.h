#pragma once
// What the game's window adds to a scenario. Headless, a scenario's frames are the runtime's
// frames and nothing is drawn; in the window (render/ implements this) every frame also takes the
// window's events and is drawn with its UI, the player's own input comes through the real
// keyboard and pointer paths, and the paths `view.*` and `ui.*` read what the last frame drew.
#include <map>
#include <optional>
#include <string>

#include "platform/runtime/cursor.h"
#include "platform/runtime/services.h"

namespace bl::scenario {

class PathEvaluator;

// The input that the steps `pointer`, `axes`, `uiSelected` and `drive` script. In the window the
// devices write the platform's Input every frame, so the scripted values are laid over theirs,
// exactly where the headless runner writes them.
struct ScriptedInput {
  std::optional<PointerState> pointer;  // until it has come back to none
  std::map<std::string, float> axes;    // each until changed
  std::optional<bool> ui_selected;      // from the first `uiSelected` on
  std::optional<Input::Drive> drive;    // until `{"drive": null}`
};

// The steps that exist only in the window.
bool is_window_step(const std::string& kind);
// The path roots that exist only in the window.
bool is_window_root(const std::string& root);

class WindowDriver {
 public:
  virtual ~WindowDriver() = default;
  // One frame of `dt` unscaled seconds: the window's events, the game's frame, drawing.
  virtual void frame(double dt) = 0;
  // `screenshot`, `tap`, `key` and `resize`. Throws std::invalid_argument for a malformed step
  // (exit 2) and ValueError when the game is not in a state the step can act on (exit 1).
  virtual void step(const std::string& kind, const json& arg, const PathEvaluator& paths) = 0;
  // `view.REST` and `ui.REST`, from the last frame drawn.
  virtual Cursor path(const std::string& root, const std::string& rest, const PathEvaluator& paths) = 0;
  // The input the scripted steps lay over the devices' from the next frame on.
  virtual ScriptedInput& scripted() = 0;
  // An expectation failed: keeps the failing frame as a picture named after `stem`; returns
  // its file, or empty when none could be written.
  virtual std::string keep_failed_frame(const std::string& stem) = 0;
};

}  // namespace bl::scenario
