#pragma once
// The holder of the no-internet bar that every rewarded offer shows when the network is down.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Internet_cheak_UI : public Component {
  BL_COMPONENT(Internet_cheak_UI)
 public:
  static void describe(auto& c) {
    c.static_field("intance", &Internet_cheak_UI::intance).field("No_internet_Bar", &Internet_cheak_UI::No_internet_Bar);
  }

  static inline Handle<Internet_cheak_UI> intance;  // set when the component starts

  ObjectRef No_internet_Bar;

  void started() override;

  // Activates the bar of the live holder; logs a warning when no holder (or bar) is loaded.
  static void show_bar();
};

}  // namespace bl
