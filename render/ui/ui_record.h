#pragma once
// What the UI painter drew in one frame, in drawing order: every element with its rectangle and
// every text with where it went. The window's scenario paths (`ui.*`) read it, so they tell what
// was on the screen rather than what should have been.
#include <string>
#include <vector>

#include "platform/runtime/handle.h"
#include "render/ui/ui_layout.h"

namespace bl::render {

struct DrawnElement {
  std::string name;          // the scene object's name, or the painter's own name for its pieces
  SlotId object;             // the scene object, when the element is one
  Rect rect;                 // as drawn, in window pixels
  bool interactive = false;  // a button, slider, touch control or overlay button
  int ui_item = -1;          // its place among the frame's scene UI items, if it is one
  int overlay_button = -1;   // its place among the overlay buttons, if it is one
};

struct DrawnText {
  std::string text;
  Rect rect;  // the lines as laid out, before clipping
};

struct UiRecord {
  std::vector<DrawnElement> elements;
  std::vector<DrawnText> texts;
  void clear() {
    elements.clear();
    texts.clear();
  }
};

}  // namespace bl::render
