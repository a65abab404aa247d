/*
 * Builds a fresh snapshot of the HUD figures on each call and picks one hint line from such a
 * snapshot. bus_hud() finds the bus in play, walks the scene once for the walking driver and the
 * passengers, then copies state from the controller, its neighbouring components, the road and the
 * level's incidents. hud_hint() looks only at the snapshot and the control settings, so it can run
 * on a hand-made BusHud. Reading is not free of side effects: bus_hud() may start the wet-road
 * notice in the shared road conditions.
 */
#include "presentation/bus_hud.h"

#include <cmath>
#include <set>

#include "core/engine_start.h"
#include "core/level_incidents.h"
#include "core/prefs.h"
#include "core/road_conditions.h"
#include "passengers/civilian_passenger.h"
#include "platform/character/third_person_controller.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicle/bus_drive.h"
#include "vehicle/bus_signals.h"
#include "vehicle/control_settings.h"

namespace bl::vehicle {
namespace {

// Every passenger of the scene, waiting or not, is wired to a seat in each bus: those of the bus in
// play are its seats. Only passengers of the level in play (active) can be sitting in it.
void count_passengers(SceneObject& o, BusHud& hud, std::set<uint64_t>& seats) {
  const auto* p = o.get_component<Civilian_Passenger>();
  if (!p) return;
  // BusPref indexes BusSeat; a negative or too large index, or an empty seat reference, adds no
  // seat. The set holds ids, so two passengers wired to the same seat count it once.
  if (p->BusPref >= 0 && size_t(p->BusPref) < p->BusSeat.size())
    if (const ObjectRef& seat = p->BusSeat[size_t(p->BusPref)]) seats.insert(seat.id().packed());
  if (p->SeatSit && o.active_in_hierarchy()) ++hud.seated;
}

}  // namespace

BusHud bus_hud() {
  BusHud hud;
  VehicleController* controller = VehicleController::in_play();
  if (!controller) return hud;
  hud.present = true;
  std::set<uint64_t> seats;
  rt().walk_objects([&](SceneObject& o) {
    // Once found, the walking driver is not looked up again, but the walk goes on to the last
    // object because the passengers still have to be counted.
    if (!hud.on_foot && o.active_in_hierarchy() && o.get_component<ThirdPersonController>()) hud.on_foot = true;
    count_passengers(o, hud, seats);
  });
  hud.seats = int(seats.size());
  hud.speed_kmh = controller->speed_kmh();
  hud.rpm = controller->rpm();
  hud.engine_on = controller->engine_running();
  hud.player_control = controller->player_control();
  hud.start_waiting = !hud.player_control && shown_engine_start() != nullptr;
  hud.gear = gear_label(controller->gear());
  if (const auto* drive = controller->object().get_component<BusDrive>()) hud.reversing = drive->reversing();
  if (const auto* signals = controller->object().get_component<BusSignals>()) {
    hud.indicator = signals->signals().signal();
    hud.left_lit = signals->signals().left_lit();
    hud.right_lit = signals->signals().right_lit();
    hud.horn = signals->horn();
  }
  // The first frame the player drives on a wet road starts the notice; the road keeps that it was
  // told, so the notice runs once per shower however often the HUD is read.
  RoadConditions& road = road_conditions();
  // Losing control hides the notice but does not pause it: told at 10 s it ends at 16 s, so a
  // player who regains control at 14 s sees it for 2 s more.
  if (hud.player_control && road.wet()) {
    if (!road.wet_told) {
      road.wet_told = true;
      road.tell_wet_until = rt().time() + kWetNoticeSeconds;
    }
    hud.wet_notice = rt().time() < road.tell_wet_until;
  }
  const LevelIncidents& incidents = level_incidents();
  hud.collisions = incidents.collisions;
  const double since_hit = incidents.since_last_collision(rt().time());
  // The count is tested first so that a level without hits never flashes. A hit 0.5 s ago gives 1
  // - 0.5 / 1.5, about 0.67; the lower bound on the time keeps the flash from exceeding 1.
  if (incidents.collisions > 0 && since_hit >= 0.0 && since_hit < kCollisionFlashSeconds)
    hud.collision_flash = float(1.0 - since_hit / kCollisionFlashSeconds);
  hud.red_lights = incidents.red_lights;
  const double since_run = incidents.since_last_red_light(rt().time());
  if (incidents.red_lights > 0 && since_run >= 0.0 && since_run < kRedLightFlashSeconds)
    hud.red_light_flash = float(1.0 - since_run / kRedLightFlashSeconds);
  // Without player control the goal stays empty, which also keeps the slow-down hint off: `goal_m`
  // is then 0 and would pass the distance test by itself.
  if (hud.player_control)
    if (std::optional<NextGoal> goal = next_goal(controller->object().position())) {
      hud.goal = goal->kind;
      hud.goal_m = goal->metres;
    }
  return hud;
}

// The order of the tests is the priority, as the first match wins: a stop ahead hides the wet-road
// line, for example.
std::string hud_hint(const BusHud& hud, const ControlSettings& controls) {
  if (!hud.present) return {};
  if (hud.on_foot && !hud.player_control) return "Walk to the bus's front door";
  if (hud.start_waiting) {
    const auto& keys = controls.keys_for(Action::start_engine);
    return keys.empty() ? "Press START to start the engine"
                        : "Press START (" + key_label(keys.front()) + ") to start the engine";
  }
  // The speed is negative in reverse, hence the absolute value: 40 m from a stop, both 30 and -30
  // km/h bring up the hint.
  if (hud.player_control && hud.goal == NextGoal::Kind::stop && hud.goal_m <= kSlowDownMetres &&
      std::abs(hud.speed_kmh) > kSlowDownKmh)
    return "Bus stop ahead: slow down, the bus stops at the sign";
  if (hud.wet_notice) return "Wet road: the bus needs longer to stop";
  return {};
}

}  // namespace bl::vehicle
