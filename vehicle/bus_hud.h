#pragma once
// What the HUD shows of the bus in play: speed, gear, revs, engine and indicator lamps. The
// renderer reads this once a frame; everything in it is also a scene-readable property of
// BusDrive, BusSignals or the VehicleController.
#include <string>

#include "vehicle/turn_signals.h"

namespace bl::vehicle {

struct BusHud {
  bool present = false;     // false: no bus in play (menus, cut-scenes without a bus)
  float speed_kmh = 0.0f;   // along the heading; negative while reversing
  std::string gear = "N";   // "R", "N" (engine off), "1", "2", ...
  float rpm = 0.0f;
  bool engine_on = false;
  bool player_control = false;
  bool reversing = false;
  Signal indicator = Signal::off;
  bool left_lit = false;    // the indicator lamps as they blink now
  bool right_lit = false;
  bool horn = false;
  bool on_foot = false;     // the walking driver is out: the player steers it with the same controls
  // Where to drive next while the player drives: the nearest stop still waiting for the bus, or
  // once none is left the finish; empty when neither is in play. Straight-line metres.
  std::string goal;
  float goal_m = 0.0f;
};

// The HUD figures of the bus in play (the first vehicle controller active in the scene), and
// whether the walking driver is out on foot, and where the bus is to go next.
BusHud bus_hud();

}  // namespace bl::vehicle
