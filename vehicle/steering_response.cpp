#include "vehicle/steering_response.h"

#include <algorithm>
#include <cmath>

namespace bl::vehicle {
namespace {

constexpr float k50 = 50.0f / 3.6f;

// A rate r0 at rest and r50 at 50 km/h, as r0 / (1 + a v^2): little changed at junction speeds,
// smooth, never negative, and it keeps falling (or rising) past 50 km/h without running away.
float between(float at_rest_time, float at_50_time, float speed) {
  const float r0 = 1.0f / std::max(at_rest_time, 0.01f), r50 = 1.0f / std::max(at_50_time, 0.01f);
  const float a = (r0 / r50 - 1.0f) / (k50 * k50);
  const float v = std::abs(speed);
  const float f = 1.0f + a * v * v;
  // A rate rising with speed (a < 0) is held at twice its 50 km/h figure.
  return f > 0.0f ? std::min(r0 / f, 2.0f * std::max(r0, r50)) : 2.0f * std::max(r0, r50);
}

}  // namespace

float turn_in_rate(const SteeringRates& r, float speed) { return between(r.turn_in_at_rest, r.turn_in_at_50, speed); }
float return_rate(const SteeringRates& r, float speed) { return between(r.return_at_rest, r.return_at_50, speed); }

float follow_steering(const SteeringRates& r, float current, float target, float speed, float dt) {
  if (!std::isfinite(target)) target = 0.0f;
  target = std::clamp(target, -1.0f, 1.0f);
  if (!std::isfinite(current)) current = 0.0f;
  if (dt <= 0.0f) return current;
  const float back = return_rate(r, speed) * dt;
  // Towards straight: as far as the target, or to straight when the target is on the other side.
  const bool crossing = current * target < 0.0f;
  const bool easing = crossing || std::abs(target) < std::abs(current);
  if (easing) {
    const float stop = crossing ? 0.0f : target;
    const float moved = std::abs(current - stop) <= back ? stop : current - std::copysign(back, current);
    if (moved != 0.0f || !crossing) return moved;
    // Straight reached within the step: the rest of it turns in towards the target.
    const float used = std::abs(current) / return_rate(r, speed);
    dt = std::max(dt - used, 0.0f);
    current = 0.0f;
  }
  const float in = turn_in_rate(r, speed) * dt;
  return std::abs(target - current) <= in ? target : current + std::copysign(in, target - current);
}

}  // namespace bl::vehicle
