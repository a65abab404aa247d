#pragma once
// How fast the bus's steering follows the driver's input. A bus's steering is slow and heavy at
// speed: turning in takes longer the faster it goes, so a tap of an arrow key at 50 km/h nudges
// the bus instead of throwing it across a lane; let go, the castor brings the wheels back to
// straight, quicker the faster the bus rolls. Only the rate is limited: an analogue input (the
// on-screen wheel, tilt, a stick) is an angle the player sets, and the steering reaches it.
namespace bl::vehicle {

struct SteeringRates {
  // Seconds from straight to full input while turning in, at rest and at 50 km/h; between and
  // beyond, the rate goes as 1 / (1 + a speed^2) through both (steering_response.cpp). Slow at
  // speed because a keyboard player reacts a quarter of a second late: what the steering builds
  // up in that time is the swing they then have to catch.
  float turn_in_at_rest = 0.8f;
  float turn_in_at_50 = 4.0f;
  // Seconds from full input back to straight when the input is eased or let go.
  float return_at_rest = 1.0f;
  float return_at_50 = 0.4f;
};

// Input units per second (full input is 1) at this speed (m/s, either direction).
float turn_in_rate(const SteeringRates& r, float speed);
float return_rate(const SteeringRates& r, float speed);

// The steering input after `dt`: `current` moved towards `target` (both -1..1) at the turn-in
// rate while it moves away from straight, at the return rate while it moves towards it (a
// change of side returns to straight first, then turns in).
float follow_steering(const SteeringRates& r, float current, float target, float speed, float dt);

}  // namespace bl::vehicle
