#pragma once
// BusDrive: the bus's handling as scene data. It builds the driving model from its figures and
// plugs it into the VehicleController on the same object (which also needs a physics Body, the
// chassis: its mass and box are the bus's mass and inertia). It also turns the wheel meshes.
//
//   {"type": "Body", "mass": 12000, "size": [2.5, 2.9, 12], "center": [0, 1.75, 0]},
//   {"type": "VehicleController"},
//   {"type": "BusDrive", "wheels": [{"position": [-1.05, 0.5, 3.0], "steered": true}, ...],
//    "topSpeed": 80, "gearRatios": [3.0, 1.75, 1.3, 1.0, 0.75], ...}
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"
#include "vehicle/bus_tuning.h"

namespace bl::vehicle {

// What the selector shows for a gear (-1 reverse, 0 engine off, 1.. forward): "R", "N", or "D"
// with the gear the automatic holds ("D1", "D2", ...). A bare number reads as a manual gearbox
// the player is to shift, which this bus never asks of them.
std::string gear_label(int gear);

class BusModel;

class BusDrive : public Component, public BusTuning {
  BL_COMPONENT(BusDrive)
 public:
  static void describe(auto& c) {
    c.field("wheels", &BusDrive::wheels)
        .field("wheelRadius", &BusDrive::wheel_radius)
        .field("suspensionStiffness", &BusDrive::suspension_stiffness)
        .field("suspensionDamping", &BusDrive::suspension_damping)
        .field("suspensionTravel", &BusDrive::suspension_travel)
        .field("maxSuspensionForce", &BusDrive::max_suspension_force)
        .field("tyreGrip", &BusDrive::tyre_grip)
        .field("rollingResistance", &BusDrive::rolling_resistance)
        .field("dragArea", &BusDrive::drag_area)
        .field("comHeight", &BusDrive::com_height)
        .field("torqueCurve", &BusDrive::torque_curve)
        .field("idleRpm", &BusDrive::idle_rpm)
        .field("stallRpm", &BusDrive::stall_rpm)
        .field("maxRpm", &BusDrive::max_rpm)
        .field("engineBrake", &BusDrive::engine_brake)
        .field("gearRatios", &BusDrive::gear_ratios)
        .field("reverseRatio", &BusDrive::reverse_ratio)
        .field("finalDrive", &BusDrive::final_drive)
        .field("drivelineEfficiency", &BusDrive::driveline_efficiency)
        .field("shiftUpRpm", &BusDrive::shift_up_rpm)
        .field("shiftDownRpm", &BusDrive::shift_down_rpm)
        .field("shiftTime", &BusDrive::shift_time)
        .field("brakeTorque", &BusDrive::brake_torque)
        .field("handbrakeTorque", &BusDrive::handbrake_torque)
        .field("abs", &BusDrive::abs)
        .field("topSpeed", &BusDrive::top_speed_kmh)
        .field("reverseTopSpeed", &BusDrive::reverse_top_speed_kmh)
        .field("steerLock", &BusDrive::steer_lock_deg)
        .field("minSteerLock", &BusDrive::min_steer_lock_deg)
        .field("steerLateralAccel", &BusDrive::steer_lateral_accel)
        .field("bodyFriction", &BusDrive::body_friction)
        .field("impactRestitution", &BusDrive::impact_restitution)
        .field("driverlessBrake", &BusDrive::driverless_brake)
        .field("reverseHoldTime", &BusDrive::reverse_hold_time)
        .field("WheelObjects", &BusDrive::WheelObjects)
        .property("speedKmh", [](const BusDrive& b) { return double(b.speed_kmh()); })
        .property("gear", [](const BusDrive& b) { return b.gear(); })
        .property("gearName", [](const BusDrive& b) { return b.gear_name(); })
        .property("rpm", [](const BusDrive& b) { return double(b.rpm()); })
        .property("reversing", [](const BusDrive& b) { return b.reversing(); })
        .property("gearWait", [](const BusDrive& b) { return b.gear_wait(); })
        .property("steerAngle", [](const BusDrive& b) { return double(b.steer_angle_deg()); })
        .property("roadGrip", [](const BusDrive& b) { return double(b.road_grip()); })
        .property("wheelsOnGround", [](const BusDrive& b) { return b.wheels_on_ground(); })
        .property("wheelsHeld", [](const BusDrive& b) { return b.wheels_held(); });
  }

  // Optional wheel meshes, one per entry of `wheels`, children of the bus: BusDrive moves them
  // with the suspension, turns them with the steering and spins them as they roll.
  std::vector<ObjectRef> WheelObjects;

  void created() override;
  void update() override;

  // The model driving this bus, or null (no Body or VehicleController beside it).
  BusModel* model() const;
  float speed_kmh() const;
  int gear() const;
  std::string gear_name() const;  // gear_label() of the engaged gear
  float rpm() const;
  bool reversing() const;
  // What the driver waits for before the gearbox takes the direction asked for: "" (nothing),
  // "D" (in reverse, the bus is to stop and then drives forwards) or "R" (the reverse control was
  // refused while the bus moved: stop, then use it again).
  std::string gear_wait() const;
  float steer_angle_deg() const;
  int wheels_on_ground() const;
  float road_grip() const;  // the tyres' friction coefficient on the road as it is now (rain lowers it)
  int wheels_held() const;  // braked wheels standing fast on their spot

 private:
  void place_wheel_meshes();
};

}  // namespace bl::vehicle
