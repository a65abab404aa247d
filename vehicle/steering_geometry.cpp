#include "vehicle/steering_geometry.h"

#include <algorithm>
#include <cmath>

namespace bl::vehicle {
namespace {

struct Axles {
  float rear_z = 0.0f;   // mean position of the unsteered wheels along the bus
  float front_z = 0.0f;  // of the steered ones
  bool valid = false;
};

Axles axles_of(const std::vector<WheelSpec>& wheels) {
  float rear = 0.0f, front = 0.0f;
  int n_rear = 0, n_front = 0;
  for (const WheelSpec& w : wheels) {
    if (w.steered) front += w.position.z, ++n_front;
    else rear += w.position.z, ++n_rear;
  }
  if (n_rear == 0 || n_front == 0) return {};
  return {rear / float(n_rear), front / float(n_front), true};
}

}  // namespace

float wheelbase(const std::vector<WheelSpec>& wheels) {
  const Axles a = axles_of(wheels);
  return a.valid ? std::abs(a.front_z - a.rear_z) : 0.0f;
}

float steer_lock_deg(const BusTuning& t, float speed_kmh) {
  const float v = std::abs(speed_kmh) / 3.6f;
  const float base = wheelbase(t.wheels);
  if (base <= 0.0f || v < 0.1f) return t.steer_lock_deg;
  // A steady turn of radius base / tan(angle) at speed v needs v^2 tan(angle) / base of grip.
  const float grip_limited = std::atan(base * t.steer_lateral_accel / (v * v)) * 180.0f / 3.14159265f;
  return std::clamp(grip_limited, std::min(t.min_steer_lock_deg, t.steer_lock_deg), t.steer_lock_deg);
}

void ackermann_angles(const std::vector<WheelSpec>& wheels, float centre_angle, std::vector<float>& out) {
  out.assign(wheels.size(), 0.0f);
  const Axles a = axles_of(wheels);
  const float base = a.front_z - a.rear_z;
  const float t = std::tan(centre_angle);
  for (size_t i = 0; i < wheels.size(); ++i) {
    if (!wheels[i].steered) continue;
    if (!a.valid || std::abs(base) < 1e-3f) {
      out[i] = centre_angle;
      continue;
    }
    // Turning centre at x = base / t on the rear axle line; this wheel sits at (x_i, z_i - rear).
    const float arm = wheels[i].position.z - a.rear_z;
    const float across = base - wheels[i].position.x * t;
    out[i] = std::atan2(arm * t, std::max(across, 1e-3f));
  }
}

}  // namespace bl::vehicle
