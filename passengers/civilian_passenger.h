#pragma once
// A passenger waiting at a stop. When a stop gives the boarding signal it walks over the walk
// mesh to the door of the bus in play (the door moves with its bus), then along the bus's
// interior waypoints in straight lines, sits on its seat and rides with the bus from then on.
#include <vector>

#include "platform/animation/animator.h"
#include "platform/navigation/nav_agent.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Civilian_Passenger : public Component {
  BL_COMPONENT(Civilian_Passenger)
 public:
  // The interior path of one bus: waypoints from the door to the seat, in walking order.
  struct ChildClass {
    std::vector<ObjectRef> EnterBuses_WP;
    static void describe(auto& r) { r.field("EnterBuses_WP", &ChildClass::EnterBuses_WP); }
  };

  static void describe(auto& c) {
    c.static_field("Instance", &Civilian_Passenger::Instance)
        .field("WayPoints", &Civilian_Passenger::WayPoints)
        .field("BusDoor", &Civilian_Passenger::BusDoor)
        .field("BusSeat", &Civilian_Passenger::BusSeat)
        .field("Speed", &Civilian_Passenger::Speed)
        .field("targetWaypoint", &Civilian_Passenger::targetWaypoint)
        .field("CurrentIndex", &Civilian_Passenger::CurrentIndex)
        .field("lastIndex", &Civilian_Passenger::lastIndex)
        .field("BusPref", &Civilian_Passenger::BusPref)
        .field("distance_", &Civilian_Passenger::distance_)
        .field("currentIndex", &Civilian_Passenger::currentIndex)
        // The animation controller reads as its flags (`Civilian_Passenger.anim.walk`).
        .property("anim", [](const Civilian_Passenger& p) { return p.anim_flags(); })
        .field("agent", &Civilian_Passenger::agent)
        .field("Busdoor", &Civilian_Passenger::Busdoor)
        .field("SeatSit", &Civilian_Passenger::SeatSit)
        .static_field("BusReached", &Civilian_Passenger::BusReached);
  }

  static inline Handle<Civilian_Passenger> Instance;
  // The boarding signal for every passenger of the scene.
  static inline bool BusReached = false;

  std::vector<ChildClass> WayPoints;  // one per bus
  std::vector<ObjectRef> BusDoor;     // one per bus; moves with its bus
  std::vector<ObjectRef> BusSeat;     // one per bus
  float Speed = 0.0f;
  ObjectRef targetWaypoint;
  int CurrentIndex = 0;
  int lastIndex = 0;
  int BusPref = 0;
  bool distance_ = false;
  int currentIndex = 0;
  Handle<Animator> anim;
  Handle<NavAgent> agent;
  bool Busdoor = false;
  bool SeatSit = false;

  void created() override;
  void started() override;
  void update() override;

 private:
  void walk_to_door();
  void walk_inside();
  void choose_next_target();
  void set_flag(const Animator::Flag& flag);
  json anim_flags() const;
  bool has_bus_data() const;

  // The per-bus data for the bus in play is incomplete: the passenger keeps waiting.
  bool stranded_ = false;
  // The animator's flags, found once: they are set every frame.
  Animator::Flag idle_, walk_, sit_;
};

}  // namespace bl
