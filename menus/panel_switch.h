#pragma once
// Scene wiring for buttons that only open or close a panel (the free-mode choice, the weather
// panel's way on to the garage, "no thanks", the settings panel): a button binds to Show or Hide
// of the panel's own Panel_Switch. The menus' code fixes none of these steps.
#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Panel_Switch : public Component {
  BL_COMPONENT(Panel_Switch)
 public:
  static void describe(auto& c) { c.method("Show", &Panel_Switch::Show).method("Hide", &Panel_Switch::Hide); }

  void Show();  // activates this object (and so the panel it is)
  void Hide();
};

}  // namespace bl
