#include "render/input/pointer_tracker.h"

namespace bl::render {

void PointerTracker::press(glm::vec2 at) {
  position_ = at;
  down_ = true;
  ++presses_;
}

void PointerTracker::release(glm::vec2 at) {
  position_ = at;
  down_ = false;
  ++releases_;
}

PointerState PointerTracker::next_frame_state() {
  if (release_pending_) {
    // Last frame showed a press that was already over: show its release now, and keep any
    // newer press for the next frame.
    release_pending_ = false;
    held_ = false;
    releases_ = 0;
    return PointerState::up;
  }
  if (!held_ && presses_ > 0) {
    held_ = true;
    release_pending_ = !down_;  // pressed and released within this frame
    presses_ = releases_ = 0;
    return PointerState::down;
  }
  if (held_ && releases_ > 0) {
    held_ = false;
    presses_ = down_ ? 1 : 0;  // pressed again after the release: next frame shows it
    releases_ = 0;
    return PointerState::up;
  }
  presses_ = releases_ = 0;
  return held_ ? PointerState::held : PointerState::none;
}

}  // namespace bl::render
