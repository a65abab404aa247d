#include "level/coins_numbring_show.h"

#include <algorithm>
#include <string>

#include "level/level_complete.h"
#include "platform/log/log.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"

namespace bl {

BL_REGISTER(Coins_Numbring_Show)

void Coins_Numbring_Show::started() {
  // The screen registers itself when it starts; the label sits on a panel it activates later.
  if (Level_complete* screen = Level_complete::instance.get()) cash = screen->Level_ammount;
  else log::warn("the coin count-up started before any level-complete screen; it counts to 0");
}

void Coins_Numbring_Show::update() {
  if (highscoreanimlenght > 0.0f) t = std::min(1.0f, t + rt().delta_time() / highscoreanimlenght);
  else t = 1.0f;
  if (Label* label = scoreautocounter.get()) label->text = std::to_string(int(float(cash) * t));
}

}  // namespace bl
