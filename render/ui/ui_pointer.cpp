/*
 * Turns one pointer state a frame into button presses and slider values. Going down stores handles
 * rather than indices, since the item list is rebuilt at every draw; later frames look those
 * handles up in the new list. Lifting or losing the pointer ends the capture.
 */
#include "render/ui/ui_pointer.h"

#include <algorithm>

#include "platform/ui/ui.h"

namespace bl::render {
namespace {

const UiItem* find_item(const std::vector<UiItem>& items, Handle<UiElement> e) {
  for (const UiItem& i : items)
    if (i.element == e) return &i;
  return nullptr;
}

// A slider that is inactive or no longer among the items keeps its value.
void drag_slider(const std::vector<UiItem>& items, Handle<UiElement> h, float x) {
  auto* slider = dynamic_cast<Slider*>(h.get());
  const UiItem* item = find_item(items, h);
  if (slider && item && slider->is_active()) slider->set_value(slider_value_at(x, item->screen, slider->min_value, slider->max_value));
}

}  // namespace

float slider_value_at(float x, const Rect& screen, float min_value, float max_value) {
  // At x 150, a slider starting at 100 and 200 wide gives t = 0.25, so a range of 0 to 10 yields
  // 2.5. Zero width yields min_value.
  float t = screen.w > 0 ? std::clamp((x - screen.x) / screen.w, 0.0f, 1.0f) : 0.0f;
  return min_value + (max_value - min_value) * t;
}

void UiPointer::update(const std::vector<UiItem>& items, glm::vec2 at, PointerState state) {
  int hit = hit_test(items, at);
  switch (state) {
    case PointerState::down:
      captured_ = hit >= 0;
      captured_by_ = hit >= 0 ? items[size_t(hit)].element : Handle<UiElement>();
      pressed_ = hit >= 0 ? items[size_t(hit)].control : Handle<UiElement>();
      if (pressed_ && dynamic_cast<Slider*>(pressed_.get())) drag_slider(items, pressed_, at.x);
      break;
    case PointerState::held:
      // A panel that was only in the way (no button or slider under the finger) lets go of the
      // pointer once it is no longer drawn; a pressed control keeps it until the finger lifts.
      if (captured_ && !pressed_ && !find_item(items, captured_by_)) captured_ = false;
      if (pressed_ && dynamic_cast<Slider*>(pressed_.get())) drag_slider(items, pressed_, at.x);
      break;
    case PointerState::up: {
      // Emptied before press() runs the bindings, so they find no control still held.
      Handle<UiElement> was = std::exchange(pressed_, {});
      if (auto* b = dynamic_cast<Button*>(was.get()); b && hit >= 0 && items[size_t(hit)].control == was) b->press();
      captured_ = false;
      captured_by_ = {};
      has_pointer_ = hit >= 0;
      return;
    }
    // Also passed while an overlay takes the pointer: the press is dropped without firing the
    // button.
    case PointerState::none:
      captured_ = false;
      captured_by_ = {};
      pressed_ = {};
      break;
  }
  has_pointer_ = captured_ || hit >= 0;
}

}  // namespace bl::render
