#include "vehicle/bus_hud.h"

#include <limits>

#include "level/finish.h"
#include "passengers/civilian_pick.h"
#include "platform/character/third_person_controller.h"
#include "platform/physics/components.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicle/bus_drive.h"
#include "vehicle/bus_signals.h"

namespace bl::vehicle {

namespace {

// An armed stop is active and keeps its volume until the bus has pulled in; the finish counts once
// every armed stop has been served.
void nearest_goal(BusHud& hud, glm::vec3 bus) {
  float stop = std::numeric_limits<float>::max(), finish = stop;
  rt().walk_objects([&](SceneObject& o) {
    if (!o.active_in_hierarchy()) return;
    const auto* trigger = o.get_component<physics::BoxTrigger>();
    if (!trigger || !trigger->is_enabled()) return;
    const float d = glm::length(o.position() - bus);
    if (o.get_component<Civilian_Pick>()) stop = std::min(stop, d);
    else if (o.get_component<Finish>()) finish = std::min(finish, d);
  });
  if (stop < std::numeric_limits<float>::max()) hud.goal = "Stop", hud.goal_m = stop;
  else if (finish < std::numeric_limits<float>::max()) hud.goal = "Finish", hud.goal_m = finish;
}

}  // namespace

BusHud bus_hud() {
  BusHud hud;
  VehicleController* controller = VehicleController::in_play();
  if (!controller) return hud;
  hud.present = true;
  rt().walk_objects([&](SceneObject& o) {
    if (!hud.on_foot && o.active_in_hierarchy() && o.get_component<ThirdPersonController>()) hud.on_foot = true;
  });
  hud.speed_kmh = controller->speed_kmh();
  hud.rpm = controller->rpm();
  hud.engine_on = controller->engine_running();
  hud.player_control = controller->player_control();
  const int gear = controller->gear();
  hud.gear = gear < 0 ? "R" : gear == 0 ? "N" : std::to_string(gear);
  if (const auto* drive = controller->object().get_component<BusDrive>()) hud.reversing = drive->reversing();
  if (const auto* signals = controller->object().get_component<BusSignals>()) {
    hud.indicator = signals->signals().signal();
    hud.left_lit = signals->signals().left_lit();
    hud.right_lit = signals->signals().right_lit();
    hud.horn = signals->horn();
  }
  if (hud.player_control) nearest_goal(hud, controller->object().position());
  return hud;
}

}  // namespace bl::vehicle
