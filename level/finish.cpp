/*
 * Ends a drive when a body enters the finish volume, with the mode flags choosing the path. Entry
 * takes the controls away at once; the timed sequence then records the win, shows the effect and
 * loads the result scene. Level_Fail writes to the same result record but starts no sequence and
 * loads no scene.
 */
#include "level/finish.h"

#include "core/game_handler.h"
#include "core/game_manger.h"
#include "core/prefs.h"
#include "core/scene_names.h"
#include "level/fail_reason.h"
#include "platform/physics/components.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"
#include "platform/runtime/tags.h"
#include "platform/vehicle/vehicle_camera.h"

namespace bl {

BL_REGISTER(Finish)
BL_REGISTER(Level_Fail)

void Finish::trigger_entered(SceneObject& other) {
  // Free mode ends the drive for any body; city and off-road only for the bus, once.
  if (flag_set(keys::freemod)) {
    if (Game_Handler* hud = Game_Handler::instance.get()) hud->Controller_Off();
    start_sequence(delay_pasnger());
  }
  if (flag_set(keys::citymod) && other.tag() == tags::player) {
    end_level(true, true);
    start_sequence(delay_pasnger());
  }
  if (flag_set(keys::ofroadrmod) && other.tag() == tags::player) {
    end_level(true, true);
    start_sequence(delay_offroad());
  }
}

void Finish::end_level(bool step_camera, bool remove_trigger) {
  if (Game_Handler* hud = Game_Handler::instance.get()) hud->Controller_Off();
  if (step_camera)
    if (VehicleCamera* cam = VehicleCamera::instance.get()) cam->next_mode();
  // Without its box trigger the volume cannot be entered again, so the ending is not started
  // twice; this component stays to run it.
  if (remove_trigger)
    if (auto* trigger = object().get_component<physics::BoxTrigger>()) trigger->remove();
}

Sequence Finish::ending(double show_after, double load_after) {
  co_await wait(show_after);
  GameManger::record_result(LevelResult::won);
  if (Game_Handler* hud = Game_Handler::instance.get(); hud && hud->cmp_Vfx) hud->cmp_Vfx->set_active(true);
  // Counts from the end of the first wait, so the effect has load_after seconds on screen before
  // the scene changes.
  co_await wait(load_after);
  rt().load_scene(scenes::complete);
}

Sequence Finish::delay_pasnger() { return ending(2.0, 4.5); }
Sequence Finish::delay_offroad() { return ending(2.0, 3.0); }

// A failure trigger stands on a street off the route: entering it is a wrong turn.
void Level_Fail::trigger_entered(SceneObject& other) {
  if (other.tag() != tags::player) return;
  GameManger::record_result(LevelResult::failed);
  fail_reason::record(fail_reason::Reason::wrong_turn);
}

}  // namespace bl
