/*
 * Gathers one snapshot of the bus in play for the HUD. The vehicle controller gives the driving
 * figures, while BusDrive and BusSignals on the same object add reversing, lamps and horn if they
 * are there. With no controller in play the defaults come back, with `present` false.
 */
#include "vehicle/bus_hud.h"

#include "level/next_goal.h"
#include "platform/character/third_person_controller.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicle/bus_drive.h"
#include "vehicle/bus_signals.h"

namespace bl::vehicle {

BusHud bus_hud() {
  BusHud hud;
  VehicleController* controller = VehicleController::in_play();
  if (!controller) return hud;
  hud.present = true;
  // An inactive walking driver does not count; one active controller anywhere in the scene is
  // enough.
  rt().walk_objects([&](SceneObject& o) {
    if (!hud.on_foot && o.active_in_hierarchy() && o.get_component<ThirdPersonController>()) hud.on_foot = true;
  });
  hud.speed_kmh = controller->speed_kmh();
  hud.rpm = controller->rpm();
  hud.engine_on = controller->engine_running();
  hud.player_control = controller->player_control();
  const int gear = controller->gear();
  // The bare number is used here, so gear 2 shows "2" where gear_label() gives "D2".
  hud.gear = gear < 0 ? "R" : gear == 0 ? "N" : std::to_string(gear);
  if (const auto* drive = controller->object().get_component<BusDrive>()) hud.reversing = drive->reversing();
  if (const auto* signals = controller->object().get_component<BusSignals>()) {
    hud.indicator = signals->signals().signal();
    hud.left_lit = signals->signals().left_lit();
    hud.right_lit = signals->signals().right_lit();
    hud.horn = signals->horn();
  }
  // The distance is taken from the bus, even when the driver is out on foot.
  if (hud.player_control)
    if (std::optional<NextGoal> goal = next_goal(controller->object().position())) {
      hud.goal = goal->kind;
      hud.goal_m = goal->metres;
    }
  return hud;
}

}  // namespace bl::vehicle
