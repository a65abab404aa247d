#pragma once
// Switches its object off `Timer` seconds after each time it is switched on.
#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Auto_False : public Component {
  BL_COMPONENT(Auto_False)
 public:
  static constexpr void describe(auto& c) { c.field("Timer", &Auto_False::Timer).method("Of", &Auto_False::Of); }
  float Timer = 0.0f;

  void enabled() override { call_later<&Auto_False::Of>(Timer); }
  void Of();
};

}  // namespace bl
