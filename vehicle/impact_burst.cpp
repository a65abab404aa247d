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
  if (ground == Ground::paved) return BurstShape{int(std::lround(10.0f + 70.0f * k)), 0.4f + 0.5f * k, 3.5f + 5.5f * k, 0.07f + 0.05f * k};
  return BurstShape{int(std::lround(6.0f + 26.0f * k)), 0.55f + 0.35f * k, 1.2f + 2.3f * k, 0.5f + 0.6f * k};
}

void emit_burst(ParticleField& field, const BurstShape& shape, Ground ground, glm::vec3 contact, glm::vec3 away,
                float floor, double now, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  glm::vec3 out(away.x, 0.0f, away.z);
  out = glm::length(out) > 1e-4f ? glm::normalize(out) : glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 side(out.z, 0.0f, -out.x);
  for (int i = 0; i < shape.count; ++i) {
    // A fan along the struck face and back off it, rising: most of it flies sideways along the
    // wall, the way a scrape drags it.
    const float along = u(rng) * 2.0f - 1.0f;
    const float back = 0.15f + 0.6f * u(rng);
    const float up = ground == Ground::paved ? 0.2f + 0.8f * u(rng) : 0.3f + 0.5f * u(rng);
    const glm::vec3 dir = glm::normalize(side * along + out * back + glm::vec3(0.0f, up, 0.0f));
    Particle p;
    p.position = contact + glm::vec3(0.0f, (u(rng) - 0.5f) * 0.3f, 0.0f);
    p.velocity = dir * shape.speed * (0.35f + 0.65f * u(rng));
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
      p.streak = 0.035f;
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
