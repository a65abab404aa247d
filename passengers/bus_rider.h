#pragma once
// A walker that keeps walking to a door (a rider heading for a bus that is not the player's).
#include "platform/navigation/nav_agent.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class BusRider : public Component {
  BL_COMPONENT(BusRider)
 public:
  static void describe(auto& c) { c.field("agent", &BusRider::agent).field("door", &BusRider::door); }

  Handle<NavAgent> agent;  // its own, found when it starts
  ObjectRef door;

  void started() override;
  void update() override;
};

}  // namespace bl
