#pragma once
// Pointer button 0 as the game reads it, from raw presses and releases. A press and release
// inside one frame still show as "down" in that frame and "up" in the next, so no tap is lost.
#include <glm/glm.hpp>

#include "platform/runtime/services.h"

namespace bl::render {

class PointerTracker {
 public:
  void press(glm::vec2 at);
  void release(glm::vec2 at);
  void move(glm::vec2 at) { position_ = at; }

  // The state for this frame; call once per frame, then the frame's events are spent.
  PointerState next_frame_state();
  glm::vec2 position() const { return position_; }

 private:
  glm::vec2 position_{0.0f};
  bool down_ = false;         // the physical button
  int presses_ = 0, releases_ = 0;  // since the last frame
  bool held_ = false;         // what the game saw last frame: the pointer was down or held
  bool release_pending_ = false;
};

}  // namespace bl::render
