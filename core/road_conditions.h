#pragma once
// The road under the weather in play. Rain wets it, and wet asphalt gives a tyre only part of the
// grip it has dry: the bus brakes longer and slides sooner. Kept by the runtime, so a fresh game
// (and every test's runtime) starts on a dry road; the weather in play sets it when it changes.
namespace bl {

// A bus tyre on wet asphalt against dry: a friction coefficient of about 0.45 against 0.9. Below
// what the service brakes ask of the tyres (about 0.45 g), so braking in the rain takes longer.
inline constexpr float kWetRoadGrip = 0.5f;

struct RoadConditions {
  float grip = 1.0f;  // share of each tyre's dry grip
  // The HUD says once per shower that the road is wet, for a few seconds from the moment the
  // player has the bus on it (a level that starts in the rain: when the player takes the wheel).
  bool wet_told = false;
  double tell_wet_until = 0.0;  // game time

  bool wet() const { return grip < 1.0f; }
  // Rain wets the road, a clear or night sky dries it; a new shower is told again.
  void set_wet(bool wet) {
    if (wet && !this->wet()) wet_told = false;
    grip = wet ? kWetRoadGrip : 1.0f;
  }
};

RoadConditions& road_conditions();

}  // namespace bl
