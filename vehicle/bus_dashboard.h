#pragma once
// BusDashboard: the parts of the bus model that show what the driver does. The steering wheel
// turns with the road wheels (by the steering ratio), the speedometer's needle sweeps with the
// speed, and the brake lamps light while the service brakes are on. The seated driver's hands
// hold a grip that turns with the rim for the first quarter turn either way; past that the rim
// slides through them, as a driver's hands shuffle, rather than the arms winding round the wheel.
// It reads BusDrive on the same object; each part keeps the rest pose the scene gave it and turns
// about its own z axis.
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl::vehicle {

class BusDashboard : public Component {
  BL_COMPONENT(BusDashboard)
 public:
  static void describe(auto& c) {
    c.field("SteeringWheel", &BusDashboard::SteeringWheel)
        .field("steeringRatio", &BusDashboard::steering_ratio)
        .field("Needle", &BusDashboard::Needle)
        .field("needleFullScale", &BusDashboard::needle_full_scale_kmh)
        .field("needleSweep", &BusDashboard::needle_sweep_deg)
        .field("BrakeLamps", &BusDashboard::BrakeLamps)
        .field("HandGrip", &BusDashboard::HandGrip)
        .field("gripTurnLimit", &BusDashboard::grip_turn_limit_deg)
        .property("wheelTurn", [](const BusDashboard& d) { return double(d.wheel_turn_deg_); })
        .property("gripTurn", [](const BusDashboard& d) { return double(d.grip_turn_deg_); })
        .property("needleAngle", [](const BusDashboard& d) { return double(d.needle_deg_); })
        .property("brakeLit", [](const BusDashboard& d) { return d.brake_lit_; });
  }

  ObjectRef SteeringWheel;
  float steering_ratio = 12.0f;            // steering-wheel degrees per degree of road wheel
  ObjectRef Needle;
  float needle_full_scale_kmh = 120.0f;    // the speed at the end of the dial
  float needle_sweep_deg = 240.0f;         // the dial's arc from 0 to full scale
  std::vector<ObjectRef> BrakeLamps;       // lit = active
  ObjectRef HandGrip;                      // the hands' targets hang under it, posed on the rim
  float grip_turn_limit_deg = 100.0f;      // how far the hands go round with the rim

  void created() override;
  void update() override;

 private:
  glm::quat wheel_rest_{1, 0, 0, 0};
  glm::quat needle_rest_{1, 0, 0, 0};
  glm::quat grip_rest_{1, 0, 0, 0};
  float grip_turn_deg_ = 0.0f;
  float wheel_turn_deg_ = 0.0f;
  float needle_deg_ = 0.0f;
  bool brake_lit_ = false;
};

}  // namespace bl::vehicle
