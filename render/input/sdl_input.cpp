/*
 * Events add up between frames: button and finger changes go to the pointer tracker, while motion
 * and wheel turns are summed. apply() writes those sums out as axes and zeroes them, so it belongs
 * once per frame, after that frame's events. The pointer state comes in from the caller; apply()
 * does not ask the tracker for it.
 */
#include "render/input/sdl_input.h"

#include <SDL.h>

#include "platform/runtime/services.h"

namespace bl::render {
namespace {
// Mouse axes report motion in pixels times this, the usual mouse-look sensitivity.
constexpr float kAxisPerPixel = 0.1f;
}

void SdlInput::handle(const SDL_Event& e, glm::ivec2 window) {
  const glm::vec2 k(1.0f);
  const glm::ivec2 drawable = window;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL's mouse copy of a touch is skipped, since the finger cases below already press for it.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        pointer_.press(glm::vec2(e.button.x, e.button.y) * k);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        pointer_.release(glm::vec2(e.button.x, e.button.y) * k);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      pointer_.move(glm::vec2(e.motion.x, e.motion.y) * k);
      delta_ += glm::vec2(e.motion.xrel, -e.motion.yrel);  // up is positive, as in the world
      break;
    case SDL_MOUSEWHEEL:
      wheel_ += e.wheel.preciseY;
      break;
    case SDL_FINGERDOWN:
      // One finger at a time is the pointer. Others are ignored until it lifts, and one already
      // down then does not take over: only a new touch can.
      if (finger_ < 0) {
        finger_ = (long long)e.tfinger.fingerId;
        pointer_.press(glm::vec2(e.tfinger.x * float(drawable.x), e.tfinger.y * float(drawable.y)));
      }
      break;
    case SDL_FINGERMOTION:
      if ((long long)e.tfinger.fingerId == finger_) {
        pointer_.move(glm::vec2(e.tfinger.x * float(drawable.x), e.tfinger.y * float(drawable.y)));
        // Finger motion is a fraction of the window: 0.01 across 1280 pixels adds 12.8, or 1.28 on
        // the axis.
        delta_ += glm::vec2(e.tfinger.dx * float(drawable.x), -e.tfinger.dy * float(drawable.y));
      }
      break;
    case SDL_FINGERUP:
      if ((long long)e.tfinger.fingerId == finger_) {
        finger_ = -1;
        pointer_.release(glm::vec2(e.tfinger.x * float(drawable.x), e.tfinger.y * float(drawable.y)));
      }
      break;
    default:
      break;
  }
}

void SdlInput::apply(Input& input, PointerState pointer, bool ui_has_pointer) {
  input.set_pointer(pointer);
  input.set_axis("Mouse X", delta_.x * kAxisPerPixel);
  input.set_axis("Mouse Y", delta_.y * kAxisPerPixel);
  input.set_axis("Mouse ScrollWheel", wheel_ * 0.1f);
  input.set_ui_selected(ui_has_pointer);
  delta_ = glm::vec2(0.0f);
  wheel_ = 0.0f;
}

}  // namespace bl::render
