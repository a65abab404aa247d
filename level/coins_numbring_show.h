#pragma once
// The level-complete screen's coin label, counting the paid amount up from 0.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"
#include "platform/ui/ui.h"

namespace bl {

class Coins_Numbring_Show : public Component {
  BL_COMPONENT(Coins_Numbring_Show)
 public:
  static void describe(auto& c) {
    c.field("highscoreanimlenght", &Coins_Numbring_Show::highscoreanimlenght)
        .field("t", &Coins_Numbring_Show::t)
        .field("cash", &Coins_Numbring_Show::cash)
        .field("scoreautocounter", &Coins_Numbring_Show::scoreautocounter);
  }

  float highscoreanimlenght = 2.0f;  // seconds of game time
  float t = 0.0f;                    // progress, 0 to 1
  int cash = 0;                      // taken from the screen when the label starts
  Handle<Label> scoreautocounter;

  void started() override;
  void update() override;
};

}  // namespace bl
