#pragma once
// A scripted stretch of road: the bus entering the volume is moved to a marked pose behind a
// fade, the controls go for `Timer` seconds while a cut-scene plays, then they come back and the
// next trigger of the chain is armed.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Activatore_And_Deactivator_onTimer : public Component {
  BL_COMPONENT(Activatore_And_Deactivator_onTimer)
 public:
  static constexpr void describe(auto& c) {
    c.field("Timer", &Activatore_And_Deactivator_onTimer::Timer)
        .field("Cutscene", &Activatore_And_Deactivator_onTimer::Cutscene)
        .field("Active_object", &Activatore_And_Deactivator_onTimer::Active_object)
        .field("position", &Activatore_And_Deactivator_onTimer::position)
        .static_field("instance", &Activatore_And_Deactivator_onTimer::instance)
        .method("wait", &Activatore_And_Deactivator_onTimer::wait_then_cut)
        .method("Cutscen_off", &Activatore_And_Deactivator_onTimer::Cutscen_off);
  }

  float Timer = 0.0f;      // seconds the cut-scene lasts
  ObjectRef Cutscene;
  ObjectRef Active_object; // its box trigger is enabled when the cut-scene ends; may be unset
  ObjectRef position;      // where the bus is put
  static inline Handle<Activatore_And_Deactivator_onTimer> instance;

  void started() override { instance = Handle<Activatore_And_Deactivator_onTimer>(this); }
  void trigger_entered(SceneObject& other) override;

  void wait_then_cut();  // the delayed call "wait", 1 s after the entry
  void Cutscen_off();    // the delayed call "Cutscen_off", `Timer` s after "wait"
};

}  // namespace bl
