#include "passengers/bus_controler.h"

#include <array>

#include "core/game_handler.h"
#include "core/game_manger.h"
#include "core/prefs.h"
#include "core/scene_names.h"
#include "level/fail_reason.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(BusControler)

namespace {
constexpr int kHazardLayer = 4;
constexpr std::array kModeFlags{keys::freemod, keys::citymod, keys::ofroadrmod};

void set_active(ObjectRef o, bool active) {
  if (o) o->set_active(active);
}
}  // namespace

void BusControler::Bus_Door_Camra_open() {
  set_active(DoorCam, true);
  if (VehicleCamera* cam = Drv_Cam.get()) cam->object().set_active(false);
}

void BusControler::BusCamra() {
  if (VehicleCamera* cam = Drv_Cam.get()) cam->object().set_active(true);
  set_active(DoorCam, false);
  if (VehicleCamera* cam = Drv_Cam.get()) cam->next_mode();
}

void BusControler::Dooropen() {
  set_active(OPenDoor, true);
  set_active(CloseDoor, false);
}

void BusControler::DoorClose() {
  set_active(OPenDoor, false);
  set_active(CloseDoor, true);
}

void BusControler::trigger_entered(SceneObject& other) {
  if (other.layer() != kHazardLayer) return;
  if (Game_Handler* hud = Game_Handler::instance.get()) hud->Controller_Off();
  // The hazard down a wrong street ends a drive that a wrong turn has already failed: that turn
  // is the reason the player needs to hear.
  bool after_wrong_turn = GameManger::last_level_result() == LevelResult::failed &&
                          fail_reason::last() == fail_reason::Reason::wrong_turn;
  if (!after_wrong_turn) fail_reason::record(fail_reason::Reason::hazard);
  GameManger::record_result(LevelResult::failed);
  start_sequence(delay());
}

Sequence BusControler::delay() {
  // One block per mode; the scene load ends the sequence, so only the first set flag acts.
  for (std::string_view flag : kModeFlags) {
    if (!flag_set(flag)) continue;
    co_await wait(2.0);
    if (Game_Handler* hud = Game_Handler::instance.get(); hud && hud->Loading) hud->Loading->set_active(true);
    GameManger::record_result(LevelResult::failed);
    co_await wait(1.0);
    rt().load_scene(scenes::complete);
  }
}

}  // namespace bl
