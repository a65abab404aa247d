#pragma once
// A vehicle's wheels on the physics world: an action that runs after every physics substep,
// casts one ray per wheel, pushes the chassis body up with its springs and holds it on the road
// with its tyres. glm only: Bullet stays inside platform/physics.
//
// Why not btRaycastVehicle: at rest it creeps and jitters (each wheel cancels the whole sideways
// motion on its own, so the chassis gets the correction once per wheel too many), a braked bus
// slides down a slope (its brake is a velocity clamp that the next substep's gravity undoes), and
// its default suspension cap cannot carry a bus. Here the tyre impulses are solved together, a few
// Gauss-Seidel passes like a constraint solver, and a braked wheel at rest holds its spot on the
// road (a static friction anchor), so a parked bus stands still.
#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "platform/physics/physics_world.h"

namespace bl::physics {

// One wheel: its centre with the spring fully extended, in the body's own space (x right, y up,
// z forward, relative to the body's origin).
struct ChassisWheel {
  glm::vec3 position{0.0f};
  bool driven = false;  // gets a share of the drive force
};

// What the wheels are made of. Units: metres, newtons, seconds.
struct ChassisLayout {
  std::vector<ChassisWheel> wheels;
  float wheel_radius = 0.5f;
  float suspension_stiffness = 220000.0f;  // N/m per wheel
  float suspension_damping = 22000.0f;     // N s/m per wheel
  float suspension_travel = 0.25f;         // m, from full extension to the bump stop
  float max_suspension_force = 250000.0f;  // N per wheel
  float tyre_grip = 0.9f;                  // friction coefficient
  float rolling_resistance = 0.01f;        // of the wheel's load
  float drag_area = 6.0f;                  // drag coefficient times frontal area, m^2
  float com_height = 0.9f;  // m above the road at which the tyre forces treat the centre of mass
  bool abs = true;          // braking keeps some grip for steering
};

// What the engine gives the driven wheels together for one substep.
struct DriveForce {
  float force = 0.0f;   // N along the heading (negative: backwards)
  float resist = 0.0f;  // N of engine braking, which only ever opposes the wheels' motion
};

// The drivetrain as the wheels see it: force for the driven wheels' current speed.
class DriveSource {
 public:
  virtual ~DriveSource() = default;
  virtual DriveForce drive(float wheel_speed) const = 0;
};

// Set once a physics step by the model, read every substep.
struct WheelCommand {
  float steer = 0.0f;        // rad, positive turns right
  float brake_force = 0.0f;  // N the brakes can hold at the tyre
  bool hold = false;         // braked and not driven: at rest it sticks to its spot
};

// What each wheel did in the last substep (HUD, wheel meshes, tests).
struct WheelState {
  bool contact = false;
  float compression = 0.0f;  // m from full extension
  float load = 0.0f;         // N the spring carries
  float steer = 0.0f;        // rad
  float spin = 0.0f;         // rad turned so far, for the wheel mesh
  float rolling_speed = 0.0f;  // m/s along its heading
  bool anchored = false;
  bool sliding = false;  // the tyre ran out of grip (a skid)
};

class RaycastChassis {
 public:
  // Adds itself to the world; `center` is the body's centre of mass offset in its own space.
  RaycastChassis(World& world, BodyId chassis, glm::vec3 center, const ChassisLayout& layout, const DriveSource& drive);
  ~RaycastChassis();  // leaves the world
  RaycastChassis(const RaycastChassis&) = delete;
  RaycastChassis& operator=(const RaycastChassis&) = delete;

  BodyId chassis() const;
  std::vector<WheelCommand>& commands();
  const std::vector<WheelState>& wheels() const;
  // Mean rolling speed of the driven wheels on the ground, else the chassis's forward speed (m/s).
  float driven_wheel_speed() const;
  int wheels_on_ground() const;
  // The tyres' friction coefficient from now on: the road's grip changes with the weather.
  void set_tyre_grip(float grip);
  float tyre_grip() const;
  // Before each world step: Bullet dropped the spring forces at the end of the last one.
  void begin_step();

 private:
  class Action;  // the Bullet action, in raycast_chassis.cpp
  std::unique_ptr<Action> action_;
};

}  // namespace bl::physics
