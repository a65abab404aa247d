#pragma once
// Engine, torque converter and automatic gearbox: what the driven wheels get for the throttle
// and their speed. Pure arithmetic on the tuning, no physics world, so it is tested on its own.
#include <vector>

#include <glm/glm.hpp>

#include "vehicle/bus_tuning.h"

namespace bl::vehicle {

// Full-throttle engine torque at `rpm`, linear between the curve's points and flat beyond its ends.
float engine_torque(const std::vector<glm::vec2>& curve, float rpm);

enum class Selector { drive, reverse };

// What the drivetrain gives the driven wheels together for one physics substep.
struct WheelDrive {
  float force = 0.0f;   // N along the bus's heading (negative: backwards)
  float resist = 0.0f;  // N of engine braking, which only ever opposes the wheels' motion
};

class Drivetrain {
 public:
  explicit Drivetrain(BusTuning tuning);

  // Once a physics step: the throttle for the coming substeps and the gear for the wheels'
  // speed (m/s along the heading, negative when rolling backwards).
  void update(float dt, float wheel_speed, float throttle, bool engine_on);
  // Each substep: the wheels' force at their current speed.
  WheelDrive drive(float wheel_speed) const;

  // Drive or reverse. A bus standing still engages the other direction at once; rolling (the
  // reverse control acts below walking pace) the box takes its shift time.
  void set_selector(Selector s, bool standing = false);
  Selector selector() const { return selector_; }
  int gear() const;  // -1 reverse, 0 engine off, 1.. forward gear
  float rpm() const { return rpm_; }
  bool shifting() const { return shift_left_ > 0.0f; }

 private:
  float ratio() const;  // engine turns per wheel turn in the engaged gear
  float wheel_rpm(float wheel_speed) const;  // engine rpm the wheels alone would give
  float engine_rpm(float wheel_speed, float throttle) const;
  float upshift_rpm(float throttle) const;

  BusTuning t_;
  Selector selector_ = Selector::drive;
  int forward_gear_ = 1;
  float throttle_ = 0.0f;
  bool engine_on_ = false;
  float shift_left_ = 0.0f;
  float rpm_ = 0.0f;
};

}  // namespace bl::vehicle
