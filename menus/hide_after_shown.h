#pragma once
// Deactivates its own object a fixed time after each activation: the no-internet bar uses it
// so that the notice goes away by itself. It counts unscaled time, so a paused game (time
// scale 0) does not leave the notice on screen.
#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Hide_after_shown : public Component {
  BL_COMPONENT(Hide_after_shown)
 public:
  static void describe(auto& c) { c.field("seconds", &Hide_after_shown::seconds); }

  float seconds = 3.0f;

  void enabled() override { shown_for_ = 0.0; }
  void update() override;

 private:
  double shown_for_ = 0.0;
};

}  // namespace bl
