#pragma once
// The road under the weather in play. Rain wets it, and wet asphalt gives a tyre only part of the
// grip it has dry: the bus brakes longer and slides sooner. Kept by the runtime, so a fresh game
// (and every test's runtime) starts on a dry road; the weather in play sets it when it changes.
namespace bl {

struct RoadConditions {
  float grip = 1.0f;  // share of each tyre's dry grip
};

// A bus tyre on wet asphalt against dry: a friction coefficient of about 0.45 against 0.9. Below
// what the service brakes ask of the tyres (about 0.45 g), so braking in the rain takes longer.
inline constexpr float kWetRoadGrip = 0.5f;

RoadConditions& road_conditions();

}  // namespace bl
