#pragma once
// Taps and drags on the scene's UI: a button is pressed when the pointer goes down and comes up
// on it (or on something drawn on it); a slider follows the pointer while it is held. Whatever
// is drawn on top takes the pointer first, and a panel keeps it from what lies beneath, for as
// long as the panel is there: a finger held down through a fade reaches the controls beneath once
// the fade is gone, as it would on a phone.
#include <glm/glm.hpp>

#include <vector>

#include "platform/runtime/services.h"
#include "render/ui/ui_layout.h"

namespace bl::render {

class UiPointer {
 public:
  // One frame of the pointer over the items drawn last frame. Runs button presses and slider
  // changes (between frames, so their bindings may change the scene freely).
  void update(const std::vector<UiItem>& items, glm::vec2 at, PointerState state);
  // The pointer is over a UI element that catches it, or is dragging or pressing one.
  bool has_pointer() const { return has_pointer_; }
  // The button or slider being pressed (for its pressed look).
  Handle<UiElement> pressed() const { return pressed_; }

 private:
  Handle<UiElement> pressed_;
  Handle<UiElement> captured_by_;  // the item the pointer went down on
  bool captured_ = false;
  bool has_pointer_ = false;
};

// The slider value for a pointer at x over a slider drawn in `screen`.
float slider_value_at(float x, const Rect& screen, float min_value, float max_value);

}  // namespace bl::render
