#include "platform/graphics/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/runtime.h"

namespace bl {

namespace {
// How far a particle thrown with `v` has gone after `t` seconds against `drag`.
float travelled(float v, float drag, float t) { return drag > 0.0f ? v * (1.0f - std::exp(-drag * t)) / drag : v * t; }
}  // namespace

glm::vec3 Particle::position_at(double now) const {
  const float t = std::max(0.0f, age(now));
  glm::vec3 p = position + glm::vec3(travelled(velocity.x, drag, t), travelled(velocity.y, drag, t),
                                     travelled(velocity.z, drag, t));
  p.y -= 0.5f * gravity * t * t;
  // Once down it stays on the ground where it landed (near enough: it slides on a little).
  p.y = std::max(p.y, floor);
  return p;
}

glm::vec3 Particle::velocity_at(double now) const {
  const float t = std::max(0.0f, age(now));
  glm::vec3 v = velocity * std::exp(-drag * t);
  v.y -= gravity * t;
  if (position_at(now).y <= floor + 1e-4f) v.y = 0.0f;
  return v;
}

float Particle::strength_at(double now) const {
  if (!alive(now)) return 0.0f;
  const float left = 1.0f - age(now) / life;
  return left * left * (3.0f - 2.0f * left);  // bright for most of its life, then gone quickly
}

void ParticleField::add(const Particle& p) {
  expire(p.born);
  if (particles_.size() >= kCapacity) particles_.erase(particles_.begin());
  particles_.push_back(p);
}

void ParticleField::expire(double now) {
  std::erase_if(particles_, [now](const Particle& p) { return now >= p.born + double(p.life); });
}

size_t ParticleField::live(double now) const {
  return size_t(std::count_if(particles_.begin(), particles_.end(), [now](const Particle& p) { return p.alive(now); }));
}

void ParticleField::sprites(double now, std::vector<ParticleSprite>& out) const {
  out.clear();
  for (const Particle& p : particles_) {
    if (!p.alive(now)) continue;
    const float strength = p.strength_at(now);
    out.push_back({p.position_at(now), -p.velocity_at(now) * p.streak,
                   glm::vec4(glm::vec3(p.color), p.color.a * strength), p.size + p.grow * p.age(now)});
  }
}

ParticleField& particles() { return rt().service<ParticleField>(); }

}  // namespace bl
