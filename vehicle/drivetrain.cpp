#include "vehicle/drivetrain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bl::vehicle {
namespace {
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * std::numbers::pi_v<float>);
constexpr float kRestSpeed = 0.5f;           // m/s below which the gearbox sits in first
constexpr float kThrottleClosed = 0.05f;     // below this the engine brakes instead of pulling
}  // namespace

float engine_torque(const std::vector<glm::vec2>& curve, float rpm) {
  if (curve.empty()) return 0.0f;
  if (rpm <= curve.front().x) return curve.front().y;
  for (size_t i = 1; i < curve.size(); ++i) {
    const glm::vec2 a = curve[i - 1], b = curve[i];
    if (rpm <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (rpm - a.x) / (b.x - a.x) : b.y;
  }
  return curve.back().y;
}

Drivetrain::Drivetrain(BusTuning tuning) : t_(std::move(tuning)) {}

void Drivetrain::set_selector(Selector s, bool standing) {
  if (s == selector_) return;
  selector_ = s;
  forward_gear_ = 1;
  shift_left_ = standing ? 0.0f : t_.shift_time;  // rolling, the box needs its moment to engage
}

int Drivetrain::gear() const {
  if (!engine_on_) return 0;
  return selector_ == Selector::reverse ? -1 : forward_gear_;
}

float Drivetrain::ratio() const {
  const float box = selector_ == Selector::reverse ? t_.reverse_ratio : t_.gear_ratios[size_t(forward_gear_ - 1)];
  return box * t_.final_drive;
}

float Drivetrain::wheel_rpm(float wheel_speed) const {
  return std::abs(wheel_speed) / t_.wheel_radius * ratio() * kRadPerSecToRpm;
}

// The torque converter lets the engine run up towards its stall speed while the wheels are slow.
float Drivetrain::engine_rpm(float wheel_speed, float throttle) const {
  const float converter = t_.idle_rpm + throttle * (t_.stall_rpm - t_.idle_rpm);
  return std::min(std::max(wheel_rpm(wheel_speed), converter), t_.max_rpm);
}

// Light throttle changes up early (quiet cruising), full throttle holds each gear to its top.
float Drivetrain::upshift_rpm(float throttle) const {
  return t_.shift_down_rpm + (t_.shift_up_rpm - t_.shift_down_rpm) * (0.4f + 0.6f * throttle);
}

void Drivetrain::update(float dt, float wheel_speed, float throttle, bool engine_on) {
  throttle_ = std::clamp(throttle, 0.0f, 1.0f);
  engine_on_ = engine_on;
  shift_left_ = std::max(0.0f, shift_left_ - dt);
  if (selector_ == Selector::drive) {
    const int top = int(t_.gear_ratios.size());
    const float forward = wheel_speed;
    if (forward < kRestSpeed) {
      forward_gear_ = 1;
    } else if (!shifting()) {
      const float now = wheel_rpm(forward);
      const float up = upshift_rpm(throttle_);
      if (now > up && forward_gear_ < top) {
        ++forward_gear_;
        shift_left_ = t_.shift_time;
      } else if (now < t_.shift_down_rpm && forward_gear_ > 1) {
        // Only when the lower gear would not at once ask to change up again.
        const float lower = now * t_.gear_ratios[size_t(forward_gear_ - 2)] / t_.gear_ratios[size_t(forward_gear_ - 1)];
        if (lower < up * 0.95f) {
          --forward_gear_;
          shift_left_ = 0.5f * t_.shift_time;
        }
      }
    }
  }
  rpm_ = engine_on_ ? engine_rpm(wheel_speed, throttle_) : 0.0f;
}

WheelDrive Drivetrain::drive(float wheel_speed) const {
  WheelDrive out;
  if (!engine_on_ || shifting()) return out;
  const float direction = selector_ == Selector::reverse ? -1.0f : 1.0f;
  const float along = wheel_speed * direction;  // positive: rolling the way the gear drives
  const float at_wheel = ratio() * t_.driveline_efficiency / t_.wheel_radius;
  const float wheels_rpm = wheel_rpm(wheel_speed);
  if (throttle_ >= kThrottleClosed) {
    if (along > 0.0f && wheels_rpm >= t_.max_rpm) return out;  // fuel cut
    out.force = direction * throttle_ * engine_torque(t_.torque_curve, engine_rpm(wheel_speed, throttle_)) * at_wheel;
  } else if (along > 0.0f && wheels_rpm > t_.idle_rpm) {
    out.resist = t_.engine_brake * std::min(wheels_rpm / t_.max_rpm, 1.0f) * at_wheel;
  }
  return out;
}

}  // namespace bl::vehicle
