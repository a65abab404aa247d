#pragma once
// The bus's wheels on Bullet: an action that runs after every physics substep, casts one ray per
// wheel, pushes the chassis up with its springs and holds it on the road with its tyres.
// Only vehicle/*.cpp include this; the rest of the game sees physics::World.
//
// Why not btRaycastVehicle: at rest it creeps and jitters (each wheel cancels the whole sideways
// motion on its own, so the chassis gets the correction once per wheel too many), a braked bus
// slides down a slope (its brake is a velocity clamp that the next substep's gravity undoes), and
// its default suspension cap cannot carry a bus. Here the tyre impulses are solved together, a few
// Gauss-Seidel passes like a constraint solver, and a braked wheel at rest holds its spot on the
// road (a static friction anchor), so a parked bus stands still.
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/physics/physics_world.h"
#include "vehicle/bus_tuning.h"
#include "vehicle/drivetrain.h"

namespace bl::vehicle {

// The drivetrain as the wheels see it: force for the driven wheels' current speed.
class DriveSource {
 public:
  virtual ~DriveSource() = default;
  virtual WheelDrive drive(float wheel_speed) const = 0;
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

class RaycastChassis : public btActionInterface {
 public:
  // Adds itself to the world; `center` is the Body's centre of mass offset in its own space.
  RaycastChassis(physics::World& world, physics::BodyId chassis, glm::vec3 center, const BusTuning& tuning,
                 const DriveSource& drive);
  ~RaycastChassis() override;  // leaves the world
  RaycastChassis(const RaycastChassis&) = delete;
  RaycastChassis& operator=(const RaycastChassis&) = delete;

  void updateAction(btCollisionWorld* world, btScalar dt) override;
  void debugDraw(btIDebugDraw*) override {}

  physics::BodyId chassis() const { return chassis_; }
  std::vector<WheelCommand>& commands() { return commands_; }
  const std::vector<WheelState>& wheels() const { return state_; }
  // Mean rolling speed of the driven wheels on the ground, else the chassis's forward speed (m/s).
  float driven_wheel_speed() const { return driven_speed_; }
  int wheels_on_ground() const;
  // Before each world step: Bullet dropped the spring forces at the end of the last one.
  void begin_step();

 private:
  // One wheel's tyre contact during a substep.
  struct Contact {
    bool active = false;
    btVector3 point, apply_at, normal, forward, side;
    btRigidBody* ground = nullptr;  // a body that moves (dynamic or kinematic), else null
    btScalar load = 0;              // N
    btScalar mass_forward = 0, mass_side = 0;  // effective masses at apply_at
    btScalar drive = 0;             // impulse from the engine this substep
    btScalar resist_cap = 0;        // impulse the brakes and rolling resistance can give
    btScalar grip = 0;              // impulse the tyre can transmit at all
    btScalar forward_impulse = 0, side_impulse = 0;  // accumulated over the passes
    btScalar resist_impulse = 0;    // the holding-back share of forward_impulse
    bool skidding = false;          // the tyre ran out of grip
    bool held = false;              // brakes and grip kept the wheel where it wanted to be
    btScalar target_forward = 0, target_side = 0;    // contact speeds the anchor asks for
  };

  btRigidBody* body() const;
  void cast_and_spring(btCollisionWorld* world, btRigidBody& body, btScalar dt);
  void prepare_tyres(btRigidBody& body, btScalar dt);
  void solve_tyres(btRigidBody& body, btScalar dt);
  void update_anchors(btRigidBody& body);
  void apply_drag(btRigidBody& body, btScalar dt);
  void hold_parked(btRigidBody& body, btScalar dt);
  void set_forces(btRigidBody& body, const btVector3& force, const btVector3& torque);
  btVector3 contact_velocity(const btRigidBody& body, const Contact& c, const btVector3& at) const;
  void apply_at_contact(btRigidBody& body, Contact& c, const btVector3& impulse, const btVector3& at);

  physics::World& world_;
  physics::BodyId chassis_;
  BusTuning t_;
  const DriveSource& drive_;
  std::vector<btVector3> mount_;    // wheel centre at full extension, relative to the centre of mass
  std::vector<WheelCommand> commands_;
  std::vector<WheelState> state_;
  std::vector<Contact> contacts_;
  std::vector<btVector3> anchor_;   // in the ground body's space (world space for fixed ground)
  std::vector<const btCollisionObject*> anchor_ground_;
  float driven_speed_ = 0.0f;
  btVector3 spring_force_{0, 0, 0}, spring_torque_{0, 0, 0};    // what the springs push with now
  btVector3 hold_force_{0, 0, 0};    // what holds a parked bus on a slope
  btVector3 tyre_impulse_{0, 0, 0};  // the tyres' impulse on the chassis in the last substep
  btVector3 applied_force_{0, 0, 0}, applied_torque_{0, 0, 0};  // what of ours Bullet holds this step
};

}  // namespace bl::vehicle
