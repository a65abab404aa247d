#include "vehicle/impact_burst.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace bl::vehicle {

namespace {
constexpr float kLongestLife = 0.9f;  // s: a burst is a flash, never a lingering effect
}

std::optional<BurstShape> burst_shape(float impulse, float min_impulse, float full_impulse, Ground ground) {
  if (!(impulse >= min_impulse) || min_impulse <= 0.0f) return std::nullopt;
  // The square root: a scrape shows a few sparks already, a crash a shower.
  const float k = std::sqrt(std::clamp((impulse - min_impulse) / std::max(full_impulse - min_impulse, 1.0f), 0.0f, 1.0f));
  if (ground == Ground::paved) return BurstShape{int(std::lround(24.0f + 90.0f * k)), 0.55f + 0.35f * k, 10.0f + 6.0f * k, 0.22f + 0.12f * k};
  return BurstShape{int(std::lround(6.0f + 26.0f * k)), 0.55f + 0.35f * k, 1.2f + 2.3f * k, 0.5f + 0.6f * k};
}

glm::vec3 struck_point(glm::vec3 half, glm::vec3 center, glm::vec3 push, glm::vec3 velocity, float height) {
  // The face: the horizontal axis the push mostly lies along, on the side it came from.
  const bool across = std::abs(push.x) >= std::abs(push.z);
  glm::vec3 p(0.0f);
  const int normal = across ? 0 : 2, tangent = across ? 2 : 0;
  p[normal] = push[normal] > 0.0f ? -half[normal] : half[normal];
  // Along the face, the end the bus was moving towards; the middle of it when it drove straight in.
  const float flat = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
  if (flat > 0.1f) p[tangent] = half[tangent] * std::clamp(2.0f * velocity[tangent] / flat, -1.0f, 1.0f);
  p.x += center.x;
  p.z += center.z;
  p.y = height;
  return p;
}

void emit_burst(ParticleField& field, const BurstShape& shape, Ground ground, glm::vec3 contact, glm::vec3 away,
                glm::vec3 carried, float floor, double now, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  glm::vec3 out(away.x, 0.0f, away.z);
  out = glm::length(out) > 1e-4f ? glm::normalize(out) : glm::vec3(0.0f, 0.0f, 1.0f);
  glm::vec3 side(out.z, 0.0f, -out.x);
  // A scraping bus leaves its sparks behind it along the face: the fan leans against its motion.
  const float sliding = glm::dot(glm::vec3(carried.x, 0.0f, carried.z), side);
  if (sliding > 0.0f) side = -side;
  const float lean = std::clamp(std::abs(sliding) / 2.0f, 0.0f, 0.7f);
  for (int i = 0; i < shape.count; ++i) {
    // A fan along the struck face and up out of the gap between the bus and what it struck: sparks
    // leap high off a scrape, over the roof where the driver behind the bus sees them; dust
    // billows low.
    const float along = u(rng) * 2.0f - 1.0f + lean;
    const float back = 0.05f + 0.25f * u(rng);
    const float up = ground == Ground::paved ? 1.2f + 2.0f * u(rng) : 0.3f + 0.5f * u(rng);
    const glm::vec3 dir = glm::normalize(side * along + out * back + glm::vec3(0.0f, up, 0.0f));
    Particle p;
    p.position = contact + glm::vec3(0.0f, (u(rng) - 0.5f) * 0.3f, 0.0f);
    p.velocity = dir * shape.speed * (0.35f + 0.65f * u(rng)) + glm::vec3(carried.x, 0.0f, carried.z) * (0.3f * u(rng));
    p.born = now;
    p.life = std::min(shape.life * (0.6f + 0.4f * u(rng)), kLongestLife);
    p.floor = floor;
    if (ground == Ground::paved) {
      // White-hot to orange, falling fast with a short trail.
      const float heat = u(rng);
      p.color = glm::vec4(1.0f, 0.55f + 0.4f * heat, 0.15f + 0.45f * heat * heat, 1.0f);
      p.size = shape.size * (0.7f + 0.6f * u(rng));
      p.gravity = 9.81f;
      p.drag = 0.6f;
      p.streak = 0.06f;
    } else {
      // Dust hangs in the air, slowing fast and spreading as it fades.
      p.color = glm::vec4(0.55f, 0.47f, 0.36f, 0.45f);
      p.size = shape.size * (0.6f + 0.8f * u(rng));
      p.grow = 1.6f * shape.size;
      p.gravity = 0.6f;
      p.drag = 3.0f;
      p.position.y = std::max(p.position.y, floor + 0.2f);
    }
    field.add(p);
  }
}

}  // namespace bl::vehicle
