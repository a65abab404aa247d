#pragma once
// The level's finish: takes the controls away, marks the level won and loads "Complete".
#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Finish : public Component {
  BL_COMPONENT(Finish)
 public:
  static void describe(auto& c) {
    c.method("delay_pasnger", &Finish::delay_pasnger).method("delay_offroad", &Finish::delay_offroad);
  }

  void trigger_entered(SceneObject& other) override;
  Sequence delay_pasnger();  // city and free mode: result at 2 s, "Complete" at 6.5 s
  Sequence delay_offroad();  // off-road: result at 2 s, "Complete" at 5 s

 private:
  void end_level(bool step_camera, bool remove_trigger);
  Sequence ending(double show_after, double load_after);
};

// A failure trigger: the bus entering it marks the level as failed, nothing more.
class Level_Fail : public Component {
  BL_COMPONENT(Level_Fail)
 public:
  static void describe(auto&) {}
  void trigger_entered(SceneObject& other) override;
};

}  // namespace bl
