#pragma once
// The bus's driving model behind its VehicleController: pedals, reverse selection, parking and
// steering once a physics step, the wheels every substep (platform/physics RaycastChassis).
#include <memory>
#include <vector>

#include "platform/physics/components.h"
#include "platform/physics/raycast_chassis.h"
#include "platform/runtime/handle.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicle/bus_tuning.h"
#include "vehicle/drivetrain.h"

namespace bl::vehicle {

using physics::WheelCommand;
using physics::WheelState;
class ChassisDrive;

// A direction the driver has asked for that the gearbox cannot take while the bus moves: the
// HUD says so, or the wait reads as a dead pedal.
enum class GearWait {
  none,
  // In reverse, the accelerator held while the bus still moves (it brakes the bus, which drives
  // forwards once it stands), or the reverse control used while it moved (refused: stop, use it again).
  stop_for_drive,
  // In drive, the reverse control used while the bus moved: refused; stop, then use it again.
  stop_for_reverse,
};

class BusModel final : public VehicleModel {
 public:
  // Drives the bus whose chassis is `body`; the tuning is taken as checked().
  BusModel(physics::World& world, Handle<physics::Body> body, BusTuning tuning);
  ~BusModel() override;

  void step(float dt, const VehicleInputs& in) override;
  float speed_kmh() const override { return speed_ * 3.6f; }
  int gear() const override { return drivetrain_.gear(); }
  float rpm() const override { return drivetrain_.rpm(); }
  void toggle_reverse() override { reverse_requested_ = true; }

  Selector selector() const { return drivetrain_.selector(); }
  GearWait gear_wait() const { return gear_wait_; }
  bool reversing() const { return drivetrain_.selector() == Selector::reverse && drivetrain_.gear() != 0; }
  // The centre road-wheel angle now (degrees, positive right).
  float steer_angle_deg() const { return steer_deg_; }
  // The service brakes as last applied, 0..1 (the brake lamps light with them).
  float brake_pedal() const { return brake_pedal_; }
  const BusTuning& tuning() const { return tuning_; }
  // Each wheel as it was after the last substep; empty before the bus first moved.
  const std::vector<WheelState>& wheels() const;
  int wheels_on_ground() const;
  int wheels_sliding() const;  // on the road and out of grip (a skid), after the last substep
  // The tyres' friction coefficient on the road as it is now (the tuning's, lowered on a wet road).
  float tyre_grip_now() const;

 private:
  void bind();
  void choose_direction(float dt, const VehicleInputs& in, bool at_rest);
  void note_gear_wait(float dt, const VehicleInputs& in, bool refused);
  void command_wheels(const VehicleInputs& in, float drive_pedal, float brake_pedal, bool park);

  physics::World& world_;
  Handle<physics::Body> body_;
  BusTuning tuning_;
  Drivetrain drivetrain_;
  std::unique_ptr<ChassisDrive> drive_source_;
  std::unique_ptr<physics::RaycastChassis> chassis_;
  std::vector<float> steer_angles_;
  float speed_ = 0.0f;      // m/s along the heading
  float steer_deg_ = 0.0f;
  float steer_input_ = 0.0f;  // the input as the steering has followed it so far, -1..1
  float brake_pedal_ = 0.0f;
  bool reverse_requested_ = false;
  bool fresh_press_ = false;  // the brake was let go while at rest (touch controls' way to reverse)
  float press_held_ = 0.0f;
  GearWait gear_wait_ = GearWait::none;
  float refused_left_ = 0.0f;  // s the refused reverse control stays on the HUD
};

}  // namespace bl::vehicle
