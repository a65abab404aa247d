#pragma once
// A bus stop. The bus driving into its volume is parked on the stop's pose and the boarding
// runs on a fixed timeline: door camera at 2 s, door open at 4 s, passengers released at 7 s,
// door closed at 17 s, driving camera and controls back and the next stop armed at 21 s.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Civilian_Pick : public Component {
  BL_COMPONENT(Civilian_Pick)
 public:
  static void describe(auto& c) {
    c.field("NextCP", &Civilian_Pick::NextCP)
        .field("Previous_Data", &Civilian_Pick::Previous_Data)
        .field("position", &Civilian_Pick::position)
        .method("delay", &Civilian_Pick::delay);
  }

  ObjectRef NextCP;         // activated when boarding ends; may be unset
  ObjectRef Previous_Data;  // deactivated when boarding ends; may be unset
  ObjectRef position;       // where the bus parks

  void trigger_entered(SceneObject& other) override;
  Sequence delay();  // the boarding timeline
};

}  // namespace bl
