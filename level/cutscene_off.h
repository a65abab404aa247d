#pragma once
// On a level's opening cut-scene: one second before its count-down runs out, the cut-scene
// switches itself off behind a fade and the walking driver appears.
#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Cutscene_Off : public Component {
  BL_COMPONENT(Cutscene_Off)
 public:
  static void describe(auto& c) {
    c.field("timer", &Cutscene_Off::timer).field("stopTimer", &Cutscene_Off::stopTimer);
  }
  float timer = 0.0f;      // seconds left
  bool stopTimer = false;  // the count-down has acted

  void update() override;
};

}  // namespace bl
