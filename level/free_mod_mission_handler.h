#pragma once
// A free-mode mission marker: the bus driving into it is frozen under the loading overlay, the
// mission's objects appear and the bus is put on the mission's start pose; 4 s later it is free.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Free_Mod_Mission_Handler : public Component {
  BL_COMPONENT(Free_Mod_Mission_Handler)
 public:
  static constexpr void describe(auto& c) {
    c.field("Position_Number", &Free_Mod_Mission_Handler::Position_Number)
        .field("Mission", &Free_Mod_Mission_Handler::Mission)
        .method("Delay", &Free_Mod_Mission_Handler::Delay);
  }
  int Position_Number = 0;  // start pose in GameManger.BusPosition_Challenge, 0 to 7
  ObjectRef Mission;        // may be unset

  void trigger_entered(SceneObject& other) override;
  void MovePlayerToPosition(SceneObject& bus, int index);
  void Delay();  // releases the bus and hides the overlay
};

// A cash pick-up: sound and confetti, then it vanishes. It pays nothing.
class Cash_ : public Component {
  BL_COMPONENT(Cash_)
 public:
  static void describe(auto&) {}
  void trigger_entered(SceneObject& other) override;
};

}  // namespace bl
