/*
 * Turns scene figures into a tuning the driving model can use without testing them again.
 * checked() works on a copy and repairs it field by field, taking replacements from a
 * default-constructed BusTuning. Order matters where one figure bounds another: idle_rpm is
 * settled before max_rpm and stall_rpm, shift_down_rpm before shift_up_rpm, and the steering lock
 * before its minimum. Some replacements are logged, others are made silently.
 */
#include "vehicle/bus_tuning.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"

namespace bl::vehicle {
namespace {

// Replaces a figure that is not a finite number above `min` by its default, with the reason.
void positive(float& value, float fallback, const char* name, const std::string& bus, float min = 0.0f) {
  // The bound itself is refused, so with the default min a zero fails as well as a negative, NaN
  // or infinity.
  if (std::isfinite(value) && value > min) return;
  log::error("BusDrive on {}: {} is {}, which cannot drive a bus; using {}", bus, name, value, fallback);
  value = fallback;
}

void fraction(float& value, float fallback, const char* name, const std::string& bus) {
  // Both ends are accepted: 0 switches an effect off and 1 is the whole of it.
  if (std::isfinite(value) && value >= 0.0f && value <= 1.0f) return;
  log::error("BusDrive on {}: {} is {}, not a fraction from 0 to 1; using {}", bus, name, value, fallback);
  value = fallback;
}

}  // namespace

BusTuning checked(const BusTuning& in, const std::string& bus) {
  const BusTuning d;
  BusTuning t = in;
  positive(t.wheel_radius, d.wheel_radius, "wheelRadius", bus);
  positive(t.suspension_stiffness, d.suspension_stiffness, "suspensionStiffness", bus);
  // Zero is allowed here, unlike stiffness, so positive() does not fit.
  if (!(std::isfinite(t.suspension_damping) && t.suspension_damping >= 0.0f)) {
    log::error("BusDrive on {}: suspensionDamping is {}; using {}", bus, t.suspension_damping, d.suspension_damping);
    t.suspension_damping = d.suspension_damping;
  }
  positive(t.suspension_travel, d.suspension_travel, "suspensionTravel", bus);
  positive(t.max_suspension_force, d.max_suspension_force, "maxSuspensionForce", bus);
  positive(t.tyre_grip, d.tyre_grip, "tyreGrip", bus);
  fraction(t.rolling_resistance, d.rolling_resistance, "rollingResistance", bus);
  if (!(std::isfinite(t.drag_area) && t.drag_area >= 0.0f)) t.drag_area = d.drag_area;
  if (!std::isfinite(t.com_height)) t.com_height = d.com_height;

  // The tests run in this order for a reason: NaN is ruled out before is_sorted compares rpm
  // values, since a NaN would make that comparison meaningless. One bad point discards the whole
  // curve.
  const bool curve_ok = !t.torque_curve.empty() &&
                        std::all_of(t.torque_curve.begin(), t.torque_curve.end(),
                                    [](glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y) && p.y >= 0; }) &&
                        std::is_sorted(t.torque_curve.begin(), t.torque_curve.end(),
                                       [](glm::vec2 a, glm::vec2 b) { return a.x < b.x; });
  if (!curve_ok) {
    log::error("BusDrive on {}: torqueCurve must list [rpm, torque] points by rising rpm; using the default curve", bus);
    t.torque_curve = d.torque_curve;
  }
  positive(t.idle_rpm, d.idle_rpm, "idleRpm", bus);
  // The fallback has to clear idle_rpm too. With idle at 1500 and a given maximum of 1200, it is
  // max(2300, 3000) = 3000; the plain default would do for idle speeds below 2300 only.
  positive(t.max_rpm, std::max(d.max_rpm, t.idle_rpm * 2), "maxRpm", bus, t.idle_rpm);
  // Written as a negated range so that NaN, which fails every comparison, is replaced too. The
  // clamp relies on idle_rpm being below max_rpm by now: with idle at 1500 and maximum at 3000, a
  // stall speed of 1300 becomes 1500.
  if (!(t.stall_rpm >= t.idle_rpm && t.stall_rpm <= t.max_rpm)) t.stall_rpm = std::clamp(d.stall_rpm, t.idle_rpm, t.max_rpm);
  if (!(std::isfinite(t.engine_brake) && t.engine_brake >= 0)) t.engine_brake = d.engine_brake;

  // all_of is true for an empty list, so emptiness needs its own test.
  const bool gears_ok = !t.gear_ratios.empty() && std::all_of(t.gear_ratios.begin(), t.gear_ratios.end(),
                                                               [](float r) { return std::isfinite(r) && r > 0; });
  if (!gears_ok) {
    log::error("BusDrive on {}: gearRatios must be a list of positive ratios; using the default gearbox", bus);
    t.gear_ratios = d.gear_ratios;
  }
  positive(t.reverse_ratio, d.reverse_ratio, "reverseRatio", bus);
  positive(t.final_drive, d.final_drive, "finalDrive", bus);
  fraction(t.driveline_efficiency, d.driveline_efficiency, "drivelineEfficiency", bus);
  positive(t.shift_down_rpm, d.shift_down_rpm, "shiftDownRpm", bus);
  // Keeps the upshift point above the downshift point. If downshift is 1400 and upshift 1300, the
  // fallback is max(1900, 2100) = 2100.
  positive(t.shift_up_rpm, std::max(d.shift_up_rpm, t.shift_down_rpm * 1.5f), "shiftUpRpm", bus, t.shift_down_rpm);
  if (!(std::isfinite(t.shift_time) && t.shift_time >= 0)) t.shift_time = d.shift_time;

  if (!(std::isfinite(t.brake_torque) && t.brake_torque >= 0)) t.brake_torque = d.brake_torque;
  if (!(std::isfinite(t.handbrake_torque) && t.handbrake_torque >= 0)) t.handbrake_torque = d.handbrake_torque;
  positive(t.top_speed_kmh, d.top_speed_kmh, "topSpeed", bus);
  positive(t.reverse_top_speed_kmh, d.reverse_top_speed_kmh, "reverseTopSpeed", bus);
  if (!(t.steer_lock_deg > 0 && t.steer_lock_deg < 80)) {
    log::error("BusDrive on {}: steerLock {} is not an angle from 0 to 80 degrees; using {}", bus, t.steer_lock_deg,
               d.steer_lock_deg);
    t.steer_lock_deg = d.steer_lock_deg;
  }
  // The floor may not exceed the full lock: with a lock of 2 degrees, the default floor of 2.5 is
  // cut to 2.
  if (!(t.min_steer_lock_deg > 0 && t.min_steer_lock_deg <= t.steer_lock_deg))
    t.min_steer_lock_deg = std::min(d.min_steer_lock_deg, t.steer_lock_deg);
  positive(t.steer_lateral_accel, d.steer_lateral_accel, "steerLateralAccel", bus);
  fraction(t.driverless_brake, d.driverless_brake, "driverlessBrake", bus);
  fraction(t.body_friction, d.body_friction, "bodyFriction", bus);
  fraction(t.impact_restitution, d.impact_restitution, "impactRestitution", bus);
  if (!(std::isfinite(t.reverse_hold_time) && t.reverse_hold_time >= 0)) t.reverse_hold_time = d.reverse_hold_time;

  // No default wheels exist to fall back on, so the list stays empty and the caller still gets a
  // tuning.
  if (t.wheels.empty()) log::error("BusDrive on {}: no wheels; the bus will lie on the road", bus);
  for (WheelSpec& w : t.wheels)
    if (!(std::isfinite(w.position.x) && std::isfinite(w.position.y) && std::isfinite(w.position.z))) {
      log::error("BusDrive on {}: a wheel position is not a number; the wheel sits at the origin", bus);
      // One bad coordinate resets all three, while the wheel keeps its steered, driven and
      // handbrake flags.
      w.position = glm::vec3(0.0f);
    }
  return t;
}

}  // namespace bl::vehicle
