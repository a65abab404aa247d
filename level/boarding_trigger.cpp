// The walking driver boards the bus: when the driver character walks into a volume tagged
// "Driver" (beside the bus's door), every movement behaviour of the character runs this.
#include "core/game_handler.h"
#include "core/game_manger.h"
#include "core/prefs.h"
#include "platform/character/character_movement.h"
#include "platform/runtime/scene_object.h"
#include "platform/runtime/tags.h"

namespace bl {
namespace {

void board_the_bus(CharacterMovement&, SceneObject& volume) {
  if (volume.tag() != tags::driver) return;
  Game_Handler* hud = Game_Handler::instance.get();
  if (!hud) return;
  hud->start_sequence(hud->Fade());
  if (hud->Driver) hud->Driver->set_active(false);
  if (hud->Drv_Camera) hud->Drv_Camera->set_active(true);
  if (hud->Engine_start) hud->Engine_start->set_active(true);
  if (flag_set(keys::freemod))
    if (GameManger* gm = GameManger::Instance.get(); gm && gm->Free_mod_adloder) gm->Free_mod_adloder->set_active(true);
}

[[maybe_unused]] const bool boarding_handler_registered = (CharacterMovement::add_trigger_handler(board_the_bus), true);

}  // namespace
}  // namespace bl
