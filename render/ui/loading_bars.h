#pragma once
// Loading overlays show a progress bar. A loading overlay is an active object named "...Loading..."
// whose Image covers most of the screen (the scenes' convention). The bar fills with the game time
// the overlay has been up: quickly at first, then ever slower, so it never looks finished before
// the wait is over. (The runtime does not tell how long the wait behind an overlay is.)
#include <map>
#include <vector>

#include "render/ui/ui_layout.h"

namespace bl {
class Runtime;
}

namespace bl::render {

struct LoadingBar {
  Rect track;   // window pixels
  float fill;   // 0..1
};

// The fill after an overlay has been up `seconds`: 0 at first, 0.5 after about 2 s, never 1.
float loading_fill(double seconds);

class LoadingBars {
 public:
  // The bars to draw this frame over the overlays among `items` (drawn this frame).
  std::vector<LoadingBar> update(const std::vector<UiItem>& items, double game_time);

 private:
  std::map<uint64_t, double> shown_at_;  // overlay object -> game time it appeared
};

}  // namespace bl::render
