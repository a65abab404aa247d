#pragma once
// A minutes-and-seconds count-down on a label ("2:7", then "0:00" once it has run out).
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"
#include "platform/ui/ui.h"

namespace bl {

class TimeDown : public Component {
  BL_COMPONENT(TimeDown)
 public:
  static void describe(auto& c) {
    c.field("_text", &TimeDown::_text).field("seconds", &TimeDown::seconds).field("minutes", &TimeDown::minutes);
  }
  Handle<Label> _text;
  float seconds = 59.0f;
  float minutes = 0.0f;

  void update() override;
};

}  // namespace bl
