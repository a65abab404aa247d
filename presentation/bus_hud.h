#pragma once
// What the HUD shows of the bus in play: speed, gear, revs, engine and indicator lamps, the
// passengers aboard, where to drive next and what the player is to do now. The renderer reads
// this once a frame; everything in it is also a scene-readable property of BusDrive, BusSignals,
// the VehicleController or the passengers.
#include <optional>
#include <string>

#include "presentation/next_goal.h"
#include "vehicle/turn_signals.h"

namespace bl::vehicle {

struct ControlSettings;

struct BusHud {
  bool present = false;     // false: no bus in play (menus, cut-scenes without a bus)
  float speed_kmh = 0.0f;   // along the heading; negative while reversing
  std::string gear = "N";   // "R", "N" (engine off), "D1", "D2", ... (vehicle::gear_label)
  float rpm = 0.0f;
  bool engine_on = false;
  bool player_control = false;
  bool reversing = false;
  Signal indicator = Signal::off;
  bool left_lit = false;    // the indicator lamps as they blink now
  bool right_lit = false;
  bool horn = false;
  bool on_foot = false;     // the walking driver is out: the player steers it with the same controls
  bool start_waiting = false;  // aboard, the engine-start control is up and the bus not yet handed over
  // Where to drive next while the player drives: the nearest stop still waiting for the bus, or
  // once none is left the finish; empty when neither is in play. Straight-line metres.
  std::optional<NextGoal::Kind> goal;
  float goal_m = 0.0f;
  // Passengers sitting in the bus in play, and the seats the level's passengers are given in it
  // (0: a level without passengers).
  int seated = 0;
  int seats = 0;
  bool wet_notice = false;  // the road has just turned wet under the player's bus
  // The hits the player's bus took this level; `collision_flash` runs from 1 down to 0 over
  // kCollisionFlashSeconds after each (0: no flash).
  int collisions = 0;
  float collision_flash = 0.0f;
  // The red lights it ran this level, flashed the same way after each.
  int red_lights = 0;
  float red_light_flash = 0.0f;
};

// The HUD figures of the bus in play (the first vehicle controller active in the scene), and
// whether the walking driver is out on foot, and where the bus is to go next.
BusHud bus_hud();

// Closer than this to a stop at more than kSlowDownKmh, the HUD asks the player to slow down: a
// stop takes the bus the moment it rolls in, at whatever speed.
inline constexpr float kSlowDownMetres = 60.0f;
inline constexpr float kSlowDownKmh = 12.0f;
// How long the HUD says the road is wet, once per shower, from when the player has the bus on it.
inline constexpr double kWetNoticeSeconds = 6.0;
inline constexpr double kCollisionFlashSeconds = 1.5;
inline constexpr double kRedLightFlashSeconds = 2.0;

// The one line the HUD says to the player now, or empty: walk to the bus, press START (naming its
// key from `controls`), slow down for the stop ahead, the road is wet.
std::string hud_hint(const BusHud& hud, const ControlSettings& controls);

}  // namespace bl::vehicle
