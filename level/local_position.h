#pragma once
// Each time its object is switched on, it moves to the world position of a marked pose (its
// rotation stays as it is).
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class LocalPosition : public Component {
  BL_COMPONENT(LocalPosition)
 public:
  static void describe(auto& c) { c.field("yPosition", &LocalPosition::yPosition); }
  ObjectRef yPosition;

  void enabled() override;
};

}  // namespace bl
