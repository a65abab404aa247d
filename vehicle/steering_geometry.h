#pragma once
// Steering geometry: the speed-dependent lock and the angle of each steered wheel (Ackermann:
// every wheel's axis points at one turning centre on the line of the unsteered axles, so the
// tyres roll round a corner instead of scrubbing).
#include <vector>

#include "vehicle/bus_tuning.h"

namespace bl::vehicle {

// The distance from the unsteered axles to the steered ones (m); 0 when the layout has none.
float wheelbase(const std::vector<WheelSpec>& wheels);

// The centre road-wheel angle at full steering input for this speed (degrees).
float steer_lock_deg(const BusTuning& t, float speed_kmh);

// Each wheel's steering angle (radians, positive turns right) for a centre angle; unsteered
// wheels get 0. `out` is resized to the wheel count.
void ackermann_angles(const std::vector<WheelSpec>& wheels, float centre_angle, std::vector<float>& out);

}  // namespace bl::vehicle
