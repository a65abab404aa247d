/*
 * Counts game time down each frame and swaps the cut-scene for the driver; a timer of 5 acts after
 * about 4 seconds.
 */
#include "level/cutscene_off.h"

#include "core/game_handler.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(Cutscene_Off)

void Cutscene_Off::update() {
  if (stopTimer) return;
  timer -= rt().delta_time();
  if (timer > 1.0f) return;
  object().set_active(false);
  // Keeps a later reactivation from running the ending again.
  stopTimer = true;
  if (Game_Handler* hud = Game_Handler::instance.get()) {
    hud->start_sequence(hud->Fade());
    if (hud->Driver) hud->Driver->set_active(true);
  }
}

}  // namespace bl
