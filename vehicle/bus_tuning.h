#pragma once
// The figures that make one bus drive the way it does. All of them are scene data (the fields of
// BusDrive), so the garage's buses differ; the defaults describe a 12 m, 12 t city bus. The mass
// and the box the inertia comes from are the bus's physics Body.
//
// Units: metres, newtons, newton-metres, seconds; speeds in km/h and angles in degrees, because
// that is how people write bus data sheets.
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace bl::vehicle {

// One wheel. `position` is the wheel's centre with its spring fully extended, in the bus's own
// space (x right, y up, z forward, relative to the object's origin).
struct WheelSpec {
  glm::vec3 position{0.0f};
  bool steered = false;
  bool driven = false;
  bool handbrake = false;  // the parking brake acts on it

  static void describe(auto& r) {
    r.field("position", &WheelSpec::position)
        .field("steered", &WheelSpec::steered)
        .field("driven", &WheelSpec::driven)
        .field("handbrake", &WheelSpec::handbrake);
  }
};

struct BusTuning {
  std::vector<WheelSpec> wheels;
  float wheel_radius = 0.5f;

  // Suspension, per wheel. Stiffness and damping give a city bus about 1.3 Hz and 40 % of
  // critical damping on its 3 t corners; the force cap must hold a loaded corner over a bump.
  float suspension_stiffness = 220000.0f;  // N/m
  float suspension_damping = 22000.0f;     // N s/m
  float suspension_travel = 0.25f;         // m, from full extension to the bump stop
  float max_suspension_force = 250000.0f;  // N

  // Tyres and resistances.
  float tyre_grip = 0.9f;            // friction coefficient, dry asphalt
  float rolling_resistance = 0.01f;  // of the wheel's load
  float drag_area = 6.0f;            // drag coefficient times frontal area, m^2
  // The height above the road at which the tyre forces treat the centre of mass. Lower than the
  // box's middle: seats, engine and axles sit low, so a bus leans in a turn but never rolls over.
  float com_height = 0.9f;

  // Engine: torque at full throttle against rpm, linearly interpolated, flat beyond the ends.
  std::vector<glm::vec2> torque_curve{{600.0f, 700.0f}, {1100.0f, 1000.0f}, {1600.0f, 1000.0f}, {2300.0f, 750.0f}};
  float idle_rpm = 600.0f;
  float stall_rpm = 1300.0f;   // what the torque converter lets the engine rev to at full throttle from rest
  float max_rpm = 2300.0f;     // fuel cut
  float engine_brake = 500.0f; // N m of drag with the throttle closed, at max rpm

  // Automatic gearbox.
  std::vector<float> gear_ratios{3.0f, 1.75f, 1.3f, 1.0f, 0.75f};
  float reverse_ratio = 4.0f;
  float final_drive = 4.9f;
  float driveline_efficiency = 0.9f;
  float shift_up_rpm = 1900.0f;    // at full throttle; light throttle shifts earlier
  float shift_down_rpm = 1000.0f;
  float shift_time = 0.4f;         // s without drive while a gear changes

  // Brakes.
  float brake_torque = 9000.0f;       // N m per wheel at full pedal
  float handbrake_torque = 30000.0f;  // N m per parking-brake wheel
  bool abs = true;                    // braking never locks a wheel: it keeps some grip for steering

  // Limits.
  float top_speed_kmh = 80.0f;
  float reverse_top_speed_kmh = 12.0f;

  // Steering: the road wheels' angle at full input. Above walking pace the lock narrows so that
  // a full input asks for no more than `steer_lateral_accel` (m/s^2) of cornering, down to a
  // floor: full input on the highway is a lane change, not a spin or a roll-over.
  float steer_lock_deg = 40.0f;
  float min_steer_lock_deg = 2.5f;
  float steer_lateral_accel = 4.0f;

  // Hits: the body's box against walls, buildings and cars. Its side scraping along a wall slides
  // (a low friction: a glancing hit keeps most of the speed along the wall), and a hit closing
  // faster than the world's bounce threshold (2 m/s) bounces the bus back with this share of its
  // closing speed, on top of what the crumpled springs give back: a crash at 24 km/h rebounds
  // about 1 m/s, a nudge at walking pace just stops.
  float body_friction = 0.1f;
  float impact_restitution = 0.08f;

  // Driving without a driver (control taken away): the bus brakes gently to rest by itself.
  float driverless_brake = 0.2f;  // fraction of the full pedal
  // At rest, a fresh press of the brake held this long selects reverse (touch controls have no
  // reverse button); in reverse, a fresh press of the accelerator held as long selects drive.
  float reverse_hold_time = 0.4f;
};

// What a tuning makes of the figures a scene gave: nonsense (a zero wheel radius, an empty gear
// list, ...) is replaced by the defaults with an error naming the bus and the figure.
BusTuning checked(const BusTuning& t, const std::string& bus_name);

}  // namespace bl::vehicle
