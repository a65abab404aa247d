#pragma once
// Stops the bus dead where it enters and shows a group of passengers; the bus can drive off in
// the same instant.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class TriggerAnimation : public Component {
  BL_COMPONENT(TriggerAnimation)
 public:
  static void describe(auto& c) {
    c.field("BoxCol", &TriggerAnimation::BoxCol).field("Passengers", &TriggerAnimation::Passengers);
  }
  ObjectRef BoxCol;      // the trigger's own volume object, switched off after firing
  ObjectRef Passengers;  // shown when it fires

  void trigger_entered(SceneObject& other) override;
};

}  // namespace bl
