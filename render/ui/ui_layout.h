#pragma once
// The scene's UI as the player sees it: the visible UI elements in drawing order, placed from
// the 1280x720 reference canvas onto the window, and what a pointer at a point would hit.
// No drawing here (see ui_draw.h), so layout and hit rules can be tested without a window.
#include <glm/glm.hpp>

#include <vector>

#include "platform/runtime/handle.h"

namespace bl {
class Runtime;
class UiElement;
}

namespace bl::render {

constexpr float kReferenceWidth = 1280.0f, kReferenceHeight = 720.0f;
// The smallest touch target in reference pixels (about 9 mm on a phone held sideways): smaller
// buttons and sliders still take taps this far around them.
constexpr float kMinTouchTarget = 64.0f;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

enum class UiKind { label, image, fill, button, slider };

struct UiItem {
  UiKind kind = UiKind::image;
  Handle<UiElement> element;
  SlotId object;
  Rect reference;        // as written in the scene
  Rect screen;           // in window pixels
  Rect hit;              // where a pointer hits it (buttons and sliders grow to finger size)
  Handle<UiElement> control;  // the button or slider that a hit on this item operates (may be empty)
  bool blocks = true;    // catches the pointer (labels let it through to what is below)
};

// How the reference canvas maps onto a window: one uniform scale, and each top-level element
// anchored to the nearest side (left, centre or right; top, middle or bottom) of the window.
// Elements that span the whole reference width or height stretch with the window.
class CanvasMap {
 public:
  CanvasMap(float window_w, float window_h);
  float scale() const { return scale_; }
  // The screen rectangle of `r`, whose horizontal and vertical placement follow `anchor`
  // (the element's top-level UI ancestor, or itself).
  Rect place(const Rect& r, const Rect& anchor) const;
  // Reference pixels to window pixels (sizes only).
  float px(float reference) const { return reference * scale_; }

 private:
  float w_, h_, scale_;
};

// The rectangle grown, about its centre, to at least `min_size` in both directions.
Rect grow_to(const Rect& r, float min_size);

// Every UI element on an active object, in drawing order (scene order, siblings by `order`),
// placed for a window of that size.
std::vector<UiItem> collect_ui(Runtime& runtime, float window_w, float window_h);

// The topmost item that blocks the pointer at `p` (window pixels), or -1.
int hit_test(const std::vector<UiItem>& items, glm::vec2 p);

}  // namespace bl::render
