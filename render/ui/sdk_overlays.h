#pragma once
// What the outside services put on screen, over the game: the ads SDK's banner views at their
// positions and sizes, a full-screen ad as a full-screen panel (its title, format and unit, a
// close button; rewarded ones count down to the reward first), and the consent form as a modal
// panel. Laid out each frame from what the ads and consent interfaces (platform/ads/) say is on
// screen; taps answer through the same interfaces, so any back-end behind them is drawn alike.
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/services.h"
#include "render/ui/ui_layout.h"

namespace bl::render {

struct OverlayPanel {
  enum class Look { banner, full_screen_ad, dim, form } look;
  Rect rect;
  std::vector<std::string> lines;  // title first
};

struct OverlayButton {
  Rect rect;  // as drawn
  Rect hit;   // finger-sized
  std::string label;
  std::function<void()> action;
  bool primary = false;
};

struct OverlayLayout {
  std::vector<OverlayPanel> panels;
  std::vector<OverlayButton> buttons;
  bool modal = false;  // a full-screen ad or the consent form: nothing under it takes the pointer

  // The button under `p`, topmost first; -1 for none.
  int hit(glm::vec2 p) const;
  // Whether `p` falls on any overlay (the game's UI below does not get it).
  bool covers(glm::vec2 p) const;
};

// The overlays of the running game's ads SDK and consent service for a window of that size.
OverlayLayout layout_sdk_overlays(float window_w, float window_h);

// Esc over the overlays: closes the consent form as its close button does (a full-screen ad is
// closed only by its own button). Returns whether it closed something.
bool escape_overlay();

// Counts a rewarded ad's countdown down by the frame's unscaled seconds, while one is on screen.
void watch_full_screen_ad(double seconds);

// Taps on the overlays: a button runs when the pointer goes down and comes up on it.
class OverlayPointer {
 public:
  // Returns true when the overlays took this frame's pointer (the game's UI must not see it).
  bool update(const OverlayLayout& layout, glm::vec2 at, PointerState state);

 private:
  int pressed_ = -1;
  bool captured_ = false;
};

}  // namespace bl::render
