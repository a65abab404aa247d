#pragma once
// The desktop input back-end for what the game reads besides driving: SDL's mouse, first touch
// and wheel, turned once per frame into the platform's Input (pointer button 0, the "Mouse X",
// "Mouse Y" and "Mouse ScrollWheel" axes, whether the UI has the pointer). Driving and walking
// come from the vehicle's control mapping (vehicle/control_mapper.h), fed in run_windowed.
#include <glm/glm.hpp>

#include "render/input/pointer_tracker.h"

union SDL_Event;

namespace bl {
class Input;
}

namespace bl::render {

class SdlInput {
 public:
  // One SDL event. Positions are in window coordinates, as the UI is laid out; touches
  // (0..1 across the window) are scaled by `window_size`.
  void handle(const SDL_Event& e, glm::ivec2 window_size);
  // Writes this frame's input; `ui_has_pointer`: the pointer is over or dragging the UI.
  void apply(Input& input, PointerState pointer, bool ui_has_pointer);
  PointerTracker& pointer() { return pointer_; }
  // The touch acting as the pointer, if a finger is down.
  long long pointer_finger() const { return finger_; }

 private:
  PointerTracker pointer_;
  glm::vec2 delta_{0.0f};
  float wheel_ = 0.0f;
  long long finger_ = -1;  // the touch that acts as the pointer
};

}  // namespace bl::render
